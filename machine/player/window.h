// The game's window as each platform has it: on a desktop an SDL window placed to fit the
// screen (desktop/window.cpp); on the page the page's canvas (page/window.cpp).
#pragma once

#include <SDL.h>

#include <memory>

struct window_deleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using window_ptr = std::unique_ptr<SDL_Window, window_deleter>;

// The window's size where nothing else decides it.
inline constexpr int window_w = 960;
inline constexpr int window_h = 720;

// Makes the window, titled title, with flags (hidden, resizable). On a desktop it fits the
// screen's usable area (less its panels) with the frame the window manager puts around it,
// centred there (first_window, view.h). On the page the window is the canvas, as large as the
// page lays it out, with as many pixels as the screen has there.
window_ptr window_make(const char* title, Uint32 flags);

// Fullscreen made by hand, where no window manager does it: the window as it was before.
struct window_covering {
    bool covering = false;
    SDL_Rect windowed{};
};

// Alt+Enter: fullscreen on and off. On a desktop where a window manager runs, the desktop's
// fullscreen; without one (a bare X server), the window made to cover its display, and back
// (as noted in covering). On the page, the whole page (SDL's own fullscreen would show its
// canvas alone, without the picture's).
void window_toggle_fullscreen(SDL_Window* window, window_covering& covering);

// Whether the player points with fingers when the window opens: a page on a touch screen (its
// CSS's (pointer: coarse)); never on a desktop, until a touch says so.
bool window_pointed_at_with_fingers();
