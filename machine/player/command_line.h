// The program's command line, answered before the game starts.
//
// The game takes no arguments: with none, it plays. `--help` and `--version` print to standard
// output and end the program with status 0, and any other argument, or a second one, is named
// on standard error with the usage, status 2. Either way nothing is shown or heard: the
// console keeps its colours, and no window or sound device is opened.
#pragma once

// Returns only when the game is to play (no argument); otherwise ends the program.
void command_line_take(int argc, char** argv);
