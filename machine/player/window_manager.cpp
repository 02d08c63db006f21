/*
 * Asks the X server whether a window manager has announced itself, and answers yes wherever that
 * cannot be asked: no window, no window information, another subsystem or a build without X11.
 */
#include "machine/player/window_manager.h"

#include <SDL_syswm.h>

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef LIGHTRECALL_HAVE_X11
// An EWMH window manager names its check window in _NET_SUPPORTING_WM_CHECK on the root window.
bool x11_window_manager_present(Display* dpy) {
    // With True the atom is only looked up, not created: None means nobody has named the property,
    // so it cannot be set.
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &items, &after, &data);
    // Success is also returned for a property that is absent or of another type, so type and count
    // decide.
    const bool present = got == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) XFree(data);
    return present;
}
#endif

}  // namespace

bool window_manager_present(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return true;
#ifdef LIGHTRECALL_HAVE_X11
    if (info.subsystem == SDL_SYSWM_X11) return x11_window_manager_present(info.info.x11.display);
#endif
    return true;
}
