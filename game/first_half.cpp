// The first half of the game. For now a stand-in: the game picture with its own palette, and
// any key back to the main menu (B still leaves the program).
#include "game/blink.h"
#include "gfx/pcx.h"
#include "machine/dos.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"
#include "shell/state.h"

next_screen Play_GameA() {
    Hide_Pointer();
    PCX_Init(&intro_pcx);
    PCX_Load("tqbkgd.pcx", &intro_pcx, 1);
    PCX_Show_Buffer(&intro_pcx);
    PCX_Delete(&intro_pcx);
    Show_Pointer();

    Global_Key_Quits(Wait_Key(), q_key::ignored);
    dos_setvect(0x1C, Blink_Random_Light);
    return {Main_Menu};
}
