// What the desktop does with the game's window: whether a window manager runs there.
#pragma once

#include <SDL.h>

#include "machine/player/view.h"

// Whether the window's display has a window manager that puts windows in fullscreen when asked
// (on X11, one that announces itself on the root window; Wayland compositors and the page's
// browser always do). Without one, asking changes nothing on the screen.
bool window_manager_present(SDL_Window* window);

// The frame the window manager will put around a new window of the game's (borders and title
// bar), asked before the window is made, so that the first window can be sized and placed to
// fit the screen frame and all. None where no window manager draws one: on X11 without a
// window manager, and where the desktop places windows itself (Wayland, the page).
window_frame window_frame_expected();
