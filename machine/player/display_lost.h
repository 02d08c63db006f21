// Losing the display: the X server gone from under the game (a logout, a crashed Xwayland, a
// dropped remote connection).
#pragma once

// Makes an I/O error on the connection to the X server end the process at once, with
// "lightrecall: the display has gone away" on standard error and status 1, without touching
// the connection again. Xlib's own handler calls exit(), and any exit handler that then spoke
// to the dead server would wait on it for ever. Does nothing where there is no X11.
void display_lost_ends_the_program();
