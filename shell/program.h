// The program: start-up, the loop that runs the screens, and the ways out.
#pragma once

// The game's main routine: prepares the program, then runs the screens until a way out ends
// the run. Returns only if the screens ever hand control back.
int Program_Main();

// The boss key: tick handler back, text mode, status 0, at once.
[[noreturn]] void Boss();
