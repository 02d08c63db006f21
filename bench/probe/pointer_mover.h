// Moving the pointer over a window from a second thread, for the benches that measure the time
// from a move to the present that shows it. On X11 the real pointer is warped, through a
// connection of the thread's own, so that the program sees the move as a hand on the mouse
// makes it: the X server's motion event, which wakes a program waiting on its connection.
// Elsewhere (the dummy video driver, a page) the move is pushed into SDL's event queue.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "machine/player/timing_log.h"

struct pointer_mover {
#ifdef LIGHTRECALL_HAVE_X11
    Display* display = nullptr;
    ::Window window = 0;
#endif
};

// Made on the thread that made the window, before the moves start.
inline pointer_mover pointer_mover_for(SDL_Window* window) {
    pointer_mover m;
#ifdef LIGHTRECALL_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        m.display = XOpenDisplay(nullptr);
        m.window = info.info.x11.window;
    }
#else
    (void)window;
#endif
    return m;
}

// Moves the pointer to (x, y) of the window, from the moving thread.
inline void move_pointer(pointer_mover& m, int x, int y) {
#ifdef LIGHTRECALL_HAVE_X11
    if (m.display != nullptr) {
        XWarpPointer(m.display, None, m.window, 0, 0, 0, 0, x, y);
        XFlush(m.display);
        return;
    }
#else
    (void)m;
#endif
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The moving thread: while running, every 30 to 70 ms, the pointer to a random point of a
// w x h window, each move logged as "<us> move" in the timing log. The same moves in every run.
inline void move_pointer_now_and_then(pointer_mover mover, int w, int h,
                                      const std::atomic<bool>& running) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause_ms(30, 70), wx(0, w - 1), wy(0, h - 1);
    while (running.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        if (!running.load()) break;
        const int x = wx(random);
        const int y = wy(random);
        timing_log("move", timing_clock_us());
        move_pointer(mover, x, y);
    }
}
