// lightrecall-menu-probe SECONDS: a menu screen for bench/idle.sh to measure the pointer on.
//
// It puts up the main menu's picture with the game's pointer shown and the lights blinking, and
// polls keys and the mouse as a menu does, on the player's machine. Meanwhile a second thread
// moves the pointer to a random point of the window every 30 to 70 ms, as a hand does (on X11
// the real pointer; bench/probe/pointer_mover.h), and logs each move as "<us> move" in the timing
// log (LIGHTRECALL_TIMING_LOG), so that the script can measure from the move to the present that
// shows it. Ends after SECONDS, or on B, or when the window closes.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "base/state.h"
#include "bench/probe/pointer_mover.h"
#include "gfx/pcx.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "machine/player/player.h"
#include "machine/player/timing_log.h"
#include "machine/routines/mouse.h"
#include "shell/hot_zones.h"
#include "shell/program.h"
#include "shell/screens.h"

namespace {

std::atomic<bool> running{true};

void Leave() {
    running.store(false);
    dos_setvect(0x1C, Old_ISR);
    Set_Mode(3);
    dos_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    Fill_Hot_Zones();
    Fill_Color_Buttons();
    Set_Mode(19);
    int16_t count = 0;
    Squeeze_Mouse(0, nullptr, nullptr, &count);
    PCX_Init(&intro_pcx);
    PCX_Load("tqmain.pcx", &intro_pcx, 1);
    PCX_Show_Buffer(&intro_pcx);
    PCX_Delete(&intro_pcx);
    Squeeze_Mouse(1, nullptr, nullptr, nullptr);
    Old_ISR = dos_getvect(0x1C);
    dos_setvect(0x1C, Blink_Random_Light);

    std::thread mover(move_pointer_now_and_then, pointer_mover_for(display_window()), 960, 720,
                      std::cref(running));
    mover.detach();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (kbhit() && (getch() | 0x20) == 'b') Leave();
        int16_t px = 0, py = 0, pb = 0;
        Squeeze_Mouse(3, &px, &py, &pb);
    }
    Leave();
}
