/*
 * Tells whether a window manager runs: on an X11 display by a property on the root window, and
 * otherwise by answering yes.
 */
#include "machine/player/window_manager.h"

#include "machine/player/x11_window.h"

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xatom.h>
#endif

namespace {

#ifdef LIGHTRECALL_HAVE_X11
// An EWMH window manager names its check window in _NET_SUPPORTING_WM_CHECK on the root window.
bool x11_window_manager_present(Display* dpy) {
    // True creates no atom: None means nobody on this server has named it, so the property cannot
    // be set.
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &items, &after, &data);
    // A missing property also returns Success, with type None, so type and count are tested too.
    const bool present = got == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) XFree(data);
    return present;
}
#endif

}  // namespace

bool window_manager_present(SDL_Window* window) {
#ifdef LIGHTRECALL_HAVE_X11
    if (Display* dpy = x11_window_of(window).display) return x11_window_manager_present(dpy);
#else
    (void)window;
#endif
    return true;
}
