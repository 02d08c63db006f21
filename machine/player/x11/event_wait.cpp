// The wait for the window's events on X11 (event_wait.h): a poll of the connection to the X
// server, to the microsecond. A window that is not an X11 one (SDL on Wayland, say) waits as SDL
// alone would.
#include "machine/player/event_wait.h"

#include <poll.h>

#include <ctime>

#include "machine/player/x11/x11_window.h"

namespace {

void x11_wait(Display* dpy, uint64_t timeout_us) {
    // Events Xlib has read already (while waiting for a reply, say) never make the connection
    // readable again.
    if (XEventsQueued(dpy, QueuedAlready) > 0) return;
    XFlush(dpy);
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    const timespec timeout{static_cast<time_t>(timeout_us / 1'000'000),
                           static_cast<long>(timeout_us % 1'000'000) * 1000};
    ppoll(&fd, 1, &timeout, nullptr);
}

}  // namespace

void wait_for_window_event(SDL_Window* window, uint64_t timeout_us) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (Display* dpy = x11_window_of(window).display) {
        x11_wait(dpy, timeout_us);
        return;
    }
    // An event, if one comes, stays in the queue.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout_us + 999) / 1000));
}
