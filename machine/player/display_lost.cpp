#include "machine/player/display_lost.h"

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

// Only what is safe with the connection dead and the program in any state: one write, then
// the end, with no exit handlers.
int end_on_lost_display(Display*) {
    static const char message[] = "lightrecall: the display has gone away\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(1);
}

// A refused request harms nothing the game relies on: say so, and go on.
int note_refused_request(Display*, XErrorEvent* e) {
    std::fprintf(stderr, "lightrecall: the X server refused a request (error %d, request %d.%d)\n",
                 e->error_code, e->request_code, e->minor_code);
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

#else

void display_lost_ends_the_program() {}

#endif
