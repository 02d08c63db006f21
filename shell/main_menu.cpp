// The main menu and the quit screen.
#include "base/state.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;
constexpr uint16_t choice_tone_ms = 100;

}  // namespace

next_screen Main_Menu() {
    // The player's choice of silence holds again once the pages that silence the tones are left.
    if (quiet == 1) SOUND_ON = 0;

    Put_Up_Picture(intro_pcx, "tqmain.pcx", busy_show::yes);
    Show_Pointer();  // shown twice: the second show changes nothing
    // A button still held from the screen before must not choose at once.
    delay(500);

    for (;;) {
        switch (Poll_Click(main_menu_screen)) {
            case 0:
                return {New_Game};
            case 1:
                return {Instructions};
            case 2:
                return {Options};
            case 3:
                Make_Sound(600, choice_tone_ms);
                return {Order_Info};
            case 4:
                Make_Sound(700, choice_tone_ms);
                return {High_Scores};
            case 5:
                Make_Sound(800, choice_tone_ms);
                return {Quit};
            default:
                break;
        }
        if (Global_Key_Quits(Read_Key(), q_key::quits)) return {Quit};
    }
}

next_screen Quit() {
    // Whatever blinker ran before, the quit screen blinks the four lights.
    dos_setvect(timer_tick_vector, Blink_Random_Light);
    Put_Up_Picture(intro_pcx, "mainquit.pcx", busy_show::no);

    // No wait before the first poll.
    for (;;) {
        switch (Poll_Click(mainquit_screen)) {
            case 0:
                Make_Sound(100, choice_tone_ms);
                return {End_Game};
            case 1:
                Make_Sound(300, choice_tone_ms);
                return {Main_Menu};
            default:
                break;
        }
        Global_Key_Quits(Read_Key(), q_key::ignored);
    }
}
