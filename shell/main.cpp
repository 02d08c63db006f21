// lightrecall: a memory game of lights and tones.
#include "shell/program.h"

int main() { return Program_Main(); }
