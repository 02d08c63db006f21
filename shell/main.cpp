// lightrecall: a memory game of lights and tones.
#include "machine/player/command_line.h"
#include "shell/program.h"

// The game takes no arguments; --help, --version and any other argument are answered before
// it starts, and end the program there.
int main(int argc, char** argv) {
    command_line_take(argc, argv);
    return Program_Main();
}
