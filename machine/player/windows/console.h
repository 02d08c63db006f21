// The Windows room's console: where the game's messages go. The game is a window program, so
// that Explorer opens no console window for it; started from a console (a command prompt), it
// writes its messages there, and started without one, its failure's message is shown in a
// message box as it ends (platform_program_ends, platform.h).
#pragma once

// From the machine's switch-on, before any message: the standard output and error taken as they
// are when they lead somewhere (a redirection to a file or a pipe); otherwise the console the
// program was started from, when there is one, whose Ctrl+C it then hears; otherwise standard
// error kept aside, in a temporary file of the game's own that goes with the process, for the
// message box.
void console_find();
