// The X11 connection and window behind an SDL window, for the few things the player's machine
// does with Xlib itself (fullscreen without a window manager, the wait on the connection, the
// picture put straight into the window, the window's end).
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

struct x11_window {
    Display* display = nullptr;  // null: the window is not an X11 one
    ::Window window = 0;
};

// Asked of SDL each time: a window closed and another opened may share an address, but not a
// connection.
inline x11_window x11_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}
