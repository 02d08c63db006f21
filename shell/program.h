// The program: start-up, the loop that runs the screens, and the ways out.
#pragma once

#include "shell/screens.h"

// The game's main routine: prepares the program (Start_Up), then runs the screens from the
// intro on until a way out ends the run. Returns only if the screens ever hand control back.
int Program_Main();

// Fills Color_Button with the twelve lights' lit and unlit colours, current colour unlit: light
// n is drawn in palette register 220 + n.
void Fill_Color_Buttons();

// Start-up before the first screen: the sound on, the zone tables and the light colours
// filled, the console faded, the picture mode and the double buffer, the mouse reset, the
// random numbers seeded, the timer tick taken over by the four-light blinker. Without memory
// for the double buffer it ends the program with its message.
void Start_Up();

// Runs first and every screen it leads to, one after another, until one returns no screen.
void Run_Screens(next_screen first);

// The boss key: tick handler back, text mode, status 0, at once.
[[noreturn]] void Boss();
