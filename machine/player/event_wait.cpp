#include "machine/player/event_wait.h"

#include "machine/player/x11_window.h"

#ifdef LIGHTRECALL_HAVE_X11
#include <poll.h>

#include <ctime>
#endif

namespace {

#ifdef LIGHTRECALL_HAVE_X11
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
#endif

}  // namespace

void wait_for_window_event([[maybe_unused]] SDL_Window* window, uint64_t timeout_us) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
#ifdef LIGHTRECALL_HAVE_X11
    if (Display* dpy = x11_window_of(window).display) {
        x11_wait(dpy, timeout_us);
        return;
    }
#endif
    // An event, if one comes, stays in the queue.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout_us + 999) / 1000));
}
