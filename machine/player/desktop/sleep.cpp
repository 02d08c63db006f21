// How the player's machine sleeps on a desktop (sleep.h): on the window's events while it is
// open, else the thread sleeps; a timed wait ends when it is asked to.
#include "machine/player/sleep.h"

#include <chrono>
#include <thread>

#include "machine/player/display.h"
#include "machine/player/event_wait.h"

void sleep_for_us(uint64_t us) {
    if (display_is_open()) {
        wait_for_window_event(display_window(), us);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
}

void timed_wait(uint64_t until_us, void (*sleep_until)(uint64_t)) { sleep_until(until_us); }
