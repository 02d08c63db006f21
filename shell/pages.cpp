// The picture sequences: the intro, the instructions, the information pages, and the two last
// pages of the orderly exit. Pages take no clicks; each waits for one key.
#include "base/state.h"
#include "gfx/palette_fx.h"
#include "gfx/pcx.h"
#include "gfx/transition.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;

// An information page: its blinker goes on the tick first, where it has one.
struct info_page {
    const char* file;
    isr_ptr blinker;  // null: the blinker running stays
};

constexpr info_page info_pages[] = {
    {"tqordr1.pcx", nullptr},
    {"tqordr2.pcx", Blink_Random6_Lights},
    {"tqordr3.pcx", Blink_Random8_Lights},
    {"tqordr4.pcx", Blink_Random12_Lights},
    {"tqordr5.pcx", nullptr},  // the twelve lights of page 4 blink on
    {"tqordr6.pcx", Blink_Random_Light},
};

constexpr const char* later_instruction_pages[] = {
    "tqinst2.pcx", "tqinst3.pcx", "tqinst4.pcx", "tqinst5.pcx", "tqinst6.pcx", "tqinst7.pcx",
};

}  // namespace

next_screen Intro() {
    // The first picture brings its own palette, the one every later picture is shown in.
    BUSY = 1;
    Load_With_Palette(intro_pcx, "tqintro1.pcx");
    PCX_Show_Buffer(&intro_pcx);
    delay(1);
    BUSY = 0;
    PCX_Delete(&intro_pcx);

    // The second picture waits in the double buffer while the first is read.
    Load_Picture(intro_pcx, "tqintro2.pcx");
    Copy_To_Double_Buffer(intro_pcx);
    if (Page_Key_Quits(q_key::quits)) {
        PCX_Delete(&intro_pcx);
        return {Quit};
    }
    BUSY = 1;
    Switch();
    PCX_Show_Buffer(&intro_pcx);
    BUSY = 0;
    PCX_Delete(&intro_pcx);
    if (Page_Key_Quits(q_key::quits)) return {Quit};

    // The main menu's picture; the main menu then shows it again without a transition.
    Bring_In_Page("tqmain.pcx", Slide);
    return {Main_Menu};
}

next_screen Instructions() {
    SOUND_ON = 0;  // no tone while the instructions are read, unless M switches it on
    Hide_Pointer();

    Bring_In_Page("tqinst1.pcx", Frame_Slide);
    if (Page_Key_Quits(q_key::quits)) return {Quit};

    // The later pages merge in without BUSY: the lights blink on through the transition.
    for (const char* file : later_instruction_pages) {
        Load_Picture(intro_pcx, file);
        Copy_To_Double_Buffer(intro_pcx);
        Merge();
        Show_Double_Buffer(double_buffer);
        PCX_Delete(&intro_pcx);
        if (Page_Key_Quits(q_key::quits)) return {Quit};
    }

    // Leaving by the last page, the player's own choice decides the sound again.
    SOUND_ON = quiet == 1 ? 0 : 1;
    return {Main_Menu};
}

next_screen Order_Info() {
    Hide_Pointer();
    for (const info_page& page : info_pages) {
        if (page.blinker != nullptr) dos_setvect(timer_tick_vector, page.blinker);
        Bring_In_Page(page.file, Slide);
        if (Page_Key_Quits(q_key::quits)) return {Quit};
    }
    return {Main_Menu};
}

next_screen End_Game() {
    dos_setvect(timer_tick_vector, Blink_Random12_Lights);
    Hide_Pointer();  // hidden to the end

    // Q is an ordinary key on these two pages: it turns the page.
    Bring_In_Page("tqordr5.pcx", Slide);
    Page_Key_Quits(q_key::ignored);

    dos_setvect(timer_tick_vector, Blink_Random_Light);
    Bring_In_Page("tqordr6.pcx", Slide);
    Page_Key_Quits(q_key::ignored);

    dos_setvect(timer_tick_vector, Old_ISR);
    delay(500);
    Fade_Lights();
    delay(500);
    Set_Mode(3);
    dos_exit(0);
}
