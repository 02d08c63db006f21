#include "machine/player/event_wait.h"

#include <SDL_syswm.h>

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>

#include <ctime>
#endif

namespace {

#ifdef LIGHTRECALL_HAVE_X11
// The X connection of the window last asked about.
struct x11_connection {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
};
x11_connection connection;

Display* x11_display_of(SDL_Window* window) {
    if (connection.window != window) {
        connection = {window, nullptr};
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window != nullptr && SDL_GetWindowWMInfo(window, &info) &&
            info.subsystem == SDL_SYSWM_X11)
            connection.display = info.info.x11.display;
    }
    return connection.display;
}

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

void wait_for_window_event(SDL_Window* window, uint64_t timeout_us) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
#ifdef LIGHTRECALL_HAVE_X11
    if (Display* dpy = x11_display_of(window)) {
        x11_wait(dpy, timeout_us);
        return;
    }
#endif
    // An event, if one comes, stays in the queue.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout_us + 999) / 1000));
}
