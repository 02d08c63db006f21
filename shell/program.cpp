// Start-up, the loop that runs the screens, and the boss exit.
#include "shell/program.h"

#include <cstdio>
#include <ctime>

#include "base/state.h"
#include "game/blink.h"
#include "game/lights.h"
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
