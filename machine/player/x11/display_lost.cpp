// The X server's errors and the game's window destroyed, on X11 (display_lost.h): Xlib's
// handlers, and SDL's event filter on the X events.
#include "machine/player/display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include "machine/player/x11/x11_window.h"

namespace {

// Only what is safe with the connection dead and the program in any state: one write, then
// the end, with no exit handlers.
template <size_t n>
[[noreturn]] void end_with(const char (&message)[n]) {
    const ssize_t written = write(STDERR_FILENO, message, n - 1);
    static_cast<void>(written);
    _exit(1);
}

int end_on_lost_display(Display*) { end_with("lightrecall: the display has gone away\n"); }

::Window watched = 0;

[[noreturn]] void end_on_lost_window() { end_with("lightrecall: the window has gone away\n"); }

// A refused request harms nothing the game relies on: say so, and go on. But one refused
// because the game's window is no more (it was destroyed by another client, and the game's
// next request to it came before the news) is the end of the window.
int note_refused_request(Display*, XErrorEvent* e) {
    if (watched != 0 && e->resourceid == watched &&
        (e->error_code == BadWindow || e->error_code == BadDrawable))
        end_on_lost_window();
    std::fprintf(stderr, "lightrecall: the X server refused a request (error %d, request %d.%d)\n",
                 e->error_code, e->request_code, e->minor_code);
    return 0;
}

// Every X event passes here as SDL takes it; only the end of the game's window is wanted.
int watch_x_events(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    if (event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watched != 0 && x.xdestroywindow.window == watched)
        end_on_lost_window();
    return 0;
}

}  // namespace

void display_lost_ends_the_program() {
    // A write to a connection whose server has gone fails, and Xlib then calls the handler
    // below, instead of SIGPIPE ending the program with status 141 (the picture goes to the
    // server without waiting for an answer, so a write may be the first to find it gone).
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(end_on_lost_display);
    XSetErrorHandler(note_refused_request);
}

void window_lost_ends_the_program() {
    watched = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return;
    SDL_SetEventFilter(watch_x_events, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void window_lost_watch(SDL_Window* window) { watched = x11_window_of(window).window; }
