// Errors on the connection to the X server: the display gone from under the game (a logout, a
// crashed Xwayland, a dropped remote connection), and a request the server refused.
#pragma once

// Makes an I/O error on the connection to the X server end the process at once, with
// "lightrecall: the display has gone away" on standard error and status 1, without touching
// the connection again. Xlib's own handler calls exit(), and any exit handler that then spoke
// to the dead server would wait on it for ever.
// A request the server refuses (a protocol error: say a message to a window that was just
// destroyed, as can happen while SDL closes the window) is noted on standard error and the
// game goes on; Xlib's own handler would end the game with status 1 for it.
// Does nothing where there is no X11.
void display_lost_ends_the_program();
