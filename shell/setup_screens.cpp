// The difficulty screen and its notice, the options screen, the two pages that confirm a style
// of play, and the sound screen.
#include "base/state.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;
constexpr uint16_t choice_tone_ms = 100;

// The options screen and the two pages read one key and then go on: B and Q as everywhere, M
// switches the sound, and every key but B and Q shows the options screen (anew).
next_screen After_Options_Key(int key) {
    if (Global_Key_Quits(key, q_key::quits)) return {Quit};
    return {Options};
}

// The normal and advanced pages: only the options screen's first zone answers a click.
next_screen Style_Page(const char* file) {
    Put_Up_Picture(intro_pcx, file, busy_show::no);

    while (!kbhit()) {
        if (Poll_Click(options_screen) == 0) return {Options};
    }
    return After_Options_Key(Read_Key());
}

}  // namespace

next_screen New_Game() {
    Put_Up_Picture(difficulty_pcx, "tqdiff.pcx", busy_show::no);
    delay(500);

    for (;;) {
        switch (Poll_Click(new_game_screen)) {
            case 0:
                Make_Sound(100, choice_tone_ms);
                NUM_BLOX = 4;
                return {Play_GameA};
            case 1:
                Make_Sound(200, choice_tone_ms);
                return {Unavailable};
            case 2:
                Make_Sound(300, choice_tone_ms);
                return {Unavailable};
            case 3:
                Make_Sound(400, choice_tone_ms);
                return {Unavailable};
            case 4:
                return {Main_Menu};
            default:
                break;
        }
        if (Global_Key_Quits(Read_Key(), q_key::quits)) return {Quit};
    }
}

next_screen Unavailable() {
    Delay(2);
    Hide_Pointer();
    Load_Picture(intro_pcx, "tqunavai.pcx");
    dos_setvect(timer_tick_vector, Blink_Random8_Lights);
    Show_Picture(intro_pcx, busy_show::yes);
    // The pointer moves, but clicks are not read here.
    Show_Pointer();

    if (Global_Key_Quits(Wait_Key(), q_key::quits)) return {Quit};
    dos_setvect(timer_tick_vector, Blink_Random_Light);
    return {New_Game};
}

next_screen Options() {
    Delay(2);
    Put_Up_Picture(intro_pcx, "tqoptns.pcx", busy_show::yes);

    // The mouse is polled only while no key waits; a waiting key ends the polling at once.
    while (!kbhit()) {
        switch (Poll_Click(options_screen)) {
            case 0:
                Make_Sound(400, choice_tone_ms);
                ADV = 0;
                return {Normal};
            case 1:
                Make_Sound(500, choice_tone_ms);
                ADV = 1;
                return {Advanced};
            case 2:
                Make_Sound(600, choice_tone_ms);
                return {Sound};
            case 3:
                return {Main_Menu};
            default:
                break;
        }
    }
    return After_Options_Key(Read_Key());
}

next_screen Normal() { return Style_Page("norm.pcx"); }

next_screen Advanced() { return Style_Page("advanced.pcx"); }

next_screen Sound() {
    Put_Up_Picture(intro_pcx, "tqsound.pcx", busy_show::no);
    delay(500);

    for (;;) {
        switch (Poll_Click(sound_screen)) {
            case 0:
                // Cleared before set: a blink between the two stores must not silence it again.
                quiet = 0;
                SOUND_ON = 1;
                Make_Sound(100, choice_tone_ms);  // heard: the sound is on now
                return {Options};
            case 1:
                SOUND_ON = 0;
                quiet = 1;
                delay(250);  // in place of a tone
                return {Options};
            default:
                break;
        }
        if (Global_Key_Quits(Read_Key(), q_key::quits)) return {Quit};
    }
}
