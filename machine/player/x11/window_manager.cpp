// The window manager's question on X11 (window_system.h): whether one runs, and what frame it
// puts around a window, asked of the X server.
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "machine/player/window_system.h"
#include "machine/player/x11/x11_window.h"

namespace {

// An EWMH window manager names its check window in _NET_SUPPORTING_WM_CHECK on the root window.
bool x11_window_manager_present(Display* dpy) {
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &items, &after, &data);
    const bool present = got == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) XFree(data);
    return present;
}

// Whether the window manager lists atom among what it supports (_NET_SUPPORTED).
bool x11_supports(Display* dpy, Atom atom) {
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", True);
    if (supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &items, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long n = 0; n < items && !found; ++n) found = atoms[n] == atom;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// The frame extents the window manager has set on window, if it has.
bool x11_frame_extents(Display* dpy, ::Window window, Atom extents, window_frame& frame) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(dpy, window, extents, 0, 4, False, XA_CARDINAL, &type,
                                        &format, &items, &after, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && items == 4;
    if (got) {
        const auto* v = reinterpret_cast<const long*>(data);
        frame = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                 static_cast<int>(v[3])};
    }
    if (data != nullptr) XFree(data);
    return got;
}

// How long the window manager may take to say what frame it would draw.
constexpr auto frame_answer_time = std::chrono::milliseconds(100);

// A frame of the common kind, for a window manager that cannot say what it draws: thin borders
// and a title bar.
constexpr window_frame typical_frame{4, 4, 28, 4};

// Asks the window manager, on a connection of our own, what frame it would put around a window
// (_NET_REQUEST_FRAME_EXTENTS, on a window that is never shown).
window_frame x11_frame_expected() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return {};
    window_frame frame{};
    const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    if (!x11_window_manager_present(dpy)) {
        // No window manager: no frame.
    } else if (!x11_supports(dpy, request)) {
        frame = typical_frame;
    } else {
        const ::Window root = DefaultRootWindow(dpy);
        const ::Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 320, 240, 0, 0, 0);
        XSelectInput(dpy, probe, PropertyChangeMask);
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = probe;
        e.xclient.message_type = request;
        e.xclient.format = 32;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(dpy);
        const auto give_up = std::chrono::steady_clock::now() + frame_answer_time;
        bool answered = false;
        while (!answered) {
            while (!answered && XPending(dpy) > 0) {
                XNextEvent(dpy, &e);
                answered = e.type == PropertyNotify && e.xproperty.atom == extents &&
                           x11_frame_extents(dpy, probe, extents, frame);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                give_up - std::chrono::steady_clock::now());
            if (answered || left.count() <= 0) break;
            pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left.count()));
        }
        if (!answered) frame = typical_frame;
        XDestroyWindow(dpy, probe);
    }
    XCloseDisplay(dpy);
    return frame;
}

}  // namespace

bool window_manager_present(SDL_Window* window) {
    if (Display* dpy = x11_window_of(window).display) return x11_window_manager_present(dpy);
    return true;
}

window_frame window_frame_expected() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) return x11_frame_expected();
    return {};
}

// A window manager places a window by its frame's corner (the usual gravity), and with none the
// frame is empty: either way the corner given is the frame's.
SDL_Point window_position_for(SDL_Point frame_corner, window_frame) { return frame_corner; }
