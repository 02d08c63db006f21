// The screens: one full-screen picture each, and a routine that waits for the player.
//
// A screen routine takes no arguments and returns the screen to run next; the program runs
// them one after another until a routine returns no screen. A screen thus ends for good when
// it hands over to the next, and the stack stays flat however long the program runs. The two
// ways out of the program, Boss and End_Game, end the run themselves.
//
// The game stands on the shell, and the shell reaches the game only by the routines it hands
// on by name, never by a call: the game's screens, which the screen loop runs, and the
// blinkers, which the screens put on the timer tick. Both are declared here with the shell's
// own screens; each lives in the file named above it.
#pragma once

struct next_screen {
    next_screen (*run)();  // the next screen's routine; null: no more screens
};

// shell/pages.cpp: the picture sequences, and the two last pages before the orderly exit.
next_screen Intro();         // start-up's pages; ends on the main menu's picture
next_screen Instructions();  // seven pages, silent unless M switches the sound on
next_screen Order_Info();    // six information pages, each with its own blinker
next_screen End_Game();      // two last pages, then the program ends with status 0

// shell/main_menu.cpp
next_screen Main_Menu();
next_screen Quit();

// shell/setup_screens.cpp: the choice of board, and the options.
next_screen New_Game();     // the difficulty screen
next_screen Unavailable();  // the notice for the three larger boards
next_screen Options();
next_screen Normal();    // confirms normal play
next_screen Advanced();  // confirms advanced play
next_screen Sound();

// shell/hall_of_fame.cpp
next_screen High_Scores();

// game/: the game, entered from the difficulty screen.
next_screen Play_GameA();   // the first half: turns 0 to 64, the half-game point at 32
next_screen Second_Half();  // a fresh pattern of 32 steps, chosen at the half-game point
next_screen Winner();       // the winner picture, after the last turn repeated in full

// game/blink.cpp: the attract-mode blinkers, timer-tick handlers that light a random light about
// once a second.
//
// Each handler, installed on vector 0x1C, counts the 16-tick cycle in `blinker`: at count 1 it
// draws a light with dos_rand and switches it on (tone first), at count 7 it puts it out. While
// BUSY is set it keeps all of its lights dark and the cycle stands still. The cycle and the
// chosen light carry over when one handler replaces another. Each then calls Old_ISR.
void Blink_Random_Light();     // lights 0..3
void Blink_Random6_Lights();   // lights 0..5
void Blink_Random8_Lights();   // lights 0..7
void Blink_Random12_Lights();  // lights 0..11
