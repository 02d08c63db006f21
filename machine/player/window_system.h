// What the player's machine asks of the desktop's window system beyond SDL. On X11 it asks
// through Xlib (x11/); elsewhere (a build without Xlib, Wayland alone, the page) SDL does all
// there is to do (sdl_only/). The window system's other answers: the connection's errors
// (display_lost.h), the wait for the window's events (event_wait.h), and the picture put
// straight into the window (window_system_presenter, presenter.h).
#pragma once

#include <SDL.h>

#include "machine/player/view.h"

// Before SDL's video starts: whatever SDL must be told about the display before it opens it.
// On X11, a screen whose own visual has a colour map of its own (8 bits of grey or of a
// palette) has SDL asked for a true colour visual (x11/picture.cpp).
void window_system_before_video();

// Whether the window's display has a window manager that puts windows in fullscreen when asked
// (on X11, one that announces itself on the root window; Wayland compositors and the page's
// browser always do). Without one, asking changes nothing on the screen.
bool window_manager_present(SDL_Window* window);

// The frame the window manager will put around a new window of the game's (borders and title
// bar), asked before the window is made, so that the first window can be sized and placed to
// fit the screen frame and all. None where no window manager draws one: on X11 without a
// window manager, and where the desktop places windows itself (Wayland, the page). On Windows,
// the system's frame for SDL's window at the display's DPI (windows/window_frame.cpp).
window_frame window_frame_expected();

// Where to ask SDL to put a new window whose frame's top-left corner is to stand at
// frame_corner: on X11 the window manager puts the frame's corner where a window asks to be
// (the usual gravity; with none the frame is empty), and so the corner itself; on Windows SDL
// puts the window's own corner there, inside the frame, and so that corner.
SDL_Point window_position_for(SDL_Point frame_corner, window_frame frame);
