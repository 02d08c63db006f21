// What the desktop does with the game's window: whether a window manager runs there.
#pragma once

#include <SDL.h>

// Whether the window's display has a window manager that puts windows in fullscreen when asked
// (on X11, one that announces itself on the root window; Wayland compositors and the page's
// browser always do). Without one, asking changes nothing on the screen.
bool window_manager_present(SDL_Window* window);
