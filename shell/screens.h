// The screens: one full-screen picture each, and a routine that waits for the player.
//
// A screen routine takes no arguments and returns the screen to run next; the program runs
// them one after another until a routine returns no screen. A screen thus ends for good when
// it hands over to the next, and the stack stays flat however long the program runs.
#pragma once

struct next_screen {
    next_screen (*run)();  // the next screen's routine; null: no more screens
};
