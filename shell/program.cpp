// Start-up with the light colours it fills, the loop that runs the screens, and the boss exit.
#include "shell/program.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "base/state.h"
#include "gfx/palette_fx.h"
#include "gfx/pcx.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "machine/routines/mouse.h"
#include "shell/hot_zones.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;

// Gives the timer tick back to the handler found at start-up, once it has been
// taken.
void Restore_Tick_Vector() {
    if (Old_ISR != nullptr) dos_setvect(timer_tick_vector, Old_ISR);
}

}  // namespace

void Fill_Color_Buttons() {
    struct light_colors {
        uint8_t red_off, green_off, blue_off;
        uint8_t red_on, green_on, blue_on;
    };
    // Unlit red, green, blue, then lit red, green, blue; light n in register 220 + n.
    static constexpr light_colors table[12] = {
        {46, 46, 0, 63, 63, 0},    // 0
        {35, 0, 0, 63, 0, 0},      // 1
        {0, 0, 35, 0, 0, 63},      // 2
        {0, 35, 0, 0, 63, 0},      // 3
        {20, 0, 26, 50, 0, 56},    // 4
        {63, 16, 2, 63, 36, 22},   // 5
        {11, 23, 40, 33, 43, 63},  // 6
        {30, 13, 1, 50, 33, 21},   // 7
        {6, 16, 5, 26, 36, 25},    // 8
        {20, 20, 20, 50, 50, 50},  // 9
        {53, 19, 19, 63, 39, 39},  // 10
        {63, 40, 22, 63, 60, 42},  // 11
    };
    static_assert(std::size(table) == std::size(program_state{}.Color_Button));

    for (std::size_t n = 0; n < std::size(table); ++n) {
        const light_colors& c = table[n];
        Color_Button[n] = RGB_color{c.red_off, c.green_off, c.blue_off,  c.red_on,  c.green_on,
                                    c.blue_on, c.red_off,   c.green_off, c.blue_off};
    }
}

void Start_Up() {
    SOUND_ON = 1;
    Fill_Hot_Zones();
    Fill_Color_Buttons();

    // The console's colours fade to black before the picture mode comes up.
    Fade_Lights();
    delay(5);
    Set_Mode(19);

    if (!Create_Double_Buffer(200)) {
        Set_Mode(3);
        std::printf("\nNot enough memory to create a double buffer.");
        std::fflush(stdout);
        dos_exit(1);  // the program could not start: this is a failure
    }

    // Reset the mouse driver. The program runs with or without a mouse, so the
    // driver's status and button count are not looked at.
    int16_t button_count = 0;
    Squeeze_Mouse(0, nullptr, nullptr, &button_count);

    dos_srand(static_cast<unsigned>(dos_time(nullptr)) & 0xFFFFU);

    // The blinker chains to Old_ISR from its first tick on, so Old_ISR is stored
    // first.
    Old_ISR = dos_getvect(timer_tick_vector);
    dos_setvect(timer_tick_vector, Blink_Random_Light);
}

void Run_Screens(next_screen first) {
    for (next_screen current = first; current.run != nullptr;) current = current.run();
}

int Program_Main() {
    Start_Up();
    Run_Screens({Intro});

    Restore_Tick_Vector();
    Set_Mode(3);
    return 0;
}

void Boss() {
    Restore_Tick_Vector();
    Set_Mode(3);
    dos_exit(0);
}
