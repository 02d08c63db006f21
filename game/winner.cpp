// The winner screen: the winner picture melts in, and a click or a key leads to the main menu.
#include "base/state.h"
#include "game/half.h"
#include "gfx/pcx.h"
#include "gfx/transition.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;

next_screen To_Main_Menu() {
    dos_setvect(timer_tick_vector, Blink_Random_Light);
    return {Main_Menu};
}

}  // namespace

next_screen Winner() {
    Hide_Pointer();
    // The screen still up takes the winner's colours at once, then melts away.
    Load_With_Palette(background_pcx, "winnersw.pcx");
    Copy_To_Double_Buffer(background_pcx);
    Melt();
    Show_Double_Buffer(double_buffer);
    PCX_Delete(&background_pcx);
    Show_Pointer();

    // The tick keeps the system's handler: no light blinks on the winner picture.
    for (;;) {
        // The zone table is empty: a left click anywhere is its one choice, 0.
        if (Poll_Click(winner_screen) == 0) return To_Main_Menu();
        const int key = Read_Key();
        if (key == no_key) continue;
        if (Global_Key_Quits(key, q_key::quits)) return {Quit};
        if (key != 'M') return To_Main_Menu();
    }
}
