// Errors on the connection to the X server: the display gone from under the game (a logout, a
// crashed Xwayland, a dropped remote connection), a request the server refused, and the game's
// window destroyed by another client.
#pragma once

#include <SDL.h>

// Makes an I/O error on the connection to the X server end the process at once, with
// "lightrecall: the display has gone away" on standard error and status 1, without touching
// the connection again. Xlib's own handler calls exit(), and any exit handler that then spoke
// to the dead server would wait on it for ever.
// A request the server refuses (a protocol error: say a message to a window that was just
// destroyed, as can happen while SDL closes the window) is noted on standard error and the
// game goes on; Xlib's own handler would end the game with status 1 for it.
// Does nothing where there is no X11 (sdl_only/).
void display_lost_ends_the_program();

// Makes the window named with window_lost_watch, once another client destroys it (the server
// still there, but nothing left that a player can see or reach), end the process as a lost
// display does: "lightrecall: the window has gone away" on standard error, status 1. Set once
// SDL's video has started and before the window is made: it puts in SDL's event filter, which
// drops the events waiting, and asks SDL for the X events, which the filter looks at and drops.
// Does nothing where there is no X11 (sdl_only/).
void window_lost_ends_the_program();

// The window to watch: the game's, once it is made; null before the game destroys it itself.
void window_lost_watch(SDL_Window* window);
