// The program's end on a POSIX system (platform.h): a failure's message on standard error
// reaches the terminal, or the log of whatever started the game (the desktop's journal for a
// game started from its menu); nothing more to show.
#include "machine/player/platform.h"

void platform_program_ends(int) {}
