// The machine's one sleep on Windows (event_wait.h, platform.h's precise sleeps): a waitable
// timer set to the microsecond, waited on with the thread's message queue, so that a window
// message (input, a repaint) wakes it as an X event does on X11, and with the stop event. The
// timer is a high-resolution one where Windows has them (Windows 10 1803 on), which wakes within
// half a millisecond whatever the system's timer period; elsewhere a plain one, with the
// system's timer period set to 1 ms while the game runs (and set back when it ends). Before the
// window opens, the same wait without the messages (windows/sleep.cpp).
#include <SDL.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>

#include <cstdlib>

#include "machine/player/event_wait.h"
#include "machine/player/platform.h"
#include "machine/player/windows/stop_event.h"

namespace {

// CreateWaitableTimerExW's flag for a high-resolution timer (newer than mingw-w64's headers).
constexpr DWORD high_resolution_timer = 0x00000002;

void end_timer_period() { timeEndPeriod(1); }

HANDLE make_timer() {
    HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, high_resolution_timer, TIMER_ALL_ACCESS);
    if (timer != nullptr) return timer;
    timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timeBeginPeriod(1) == TIMERR_NOERROR) std::atexit(end_timer_period);
    return timer;
}

HANDLE wait_timer() {
    static const HANDLE timer = make_timer();
    return timer;
}

}  // namespace

// At switch-on: the timer made, and the system's timer period set if it must be.
void platform_precise_sleeps() { wait_timer(); }

void wait_for_window_event(SDL_Window* window, uint64_t timeout_us) {
    if (window != nullptr && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    HANDLE handles[2];
    DWORD count = 0;
    if (HANDLE stop = stop_event()) handles[count++] = stop;
    const HANDLE timer = wait_timer();
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(timeout_us * 10);  // relative, in 100 ns
    const bool timed =
        timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    if (timed) handles[count++] = timer;
    // Without the timer, whole milliseconds, rounded up.
    const DWORD timeout_ms = timed ? INFINITE : static_cast<DWORD>((timeout_us + 999) / 1000);
    if (window != nullptr) {
        // Messages already in the queue count too: SDL takes at most a millisecond's worth of
        // them at a time.
        MsgWaitForMultipleObjectsEx(count, handles, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    } else if (count > 0) {
        // No window yet, and SDL's video not started: no message is for the game.
        WaitForMultipleObjectsEx(count, handles, FALSE, timeout_ms, FALSE);
    } else {
        Sleep(timeout_ms);
    }
    if (timed) CancelWaitableTimer(timer);
}
