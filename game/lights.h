// The light buttons: twelve lights, light n drawn in palette register 220 + n, switched on and
// off by rewriting that register with its lit or unlit colour; switching on plays its tone.
// Start-up fills their colours into Color_Button (Fill_Color_Buttons, shell/program.h).
#pragma once

#include <cstdint>

// Light number (0..11) comes on in palette register index (220 + number): its tone sounds for
// 80 ms (or 80 ms pass in silence) and then the register takes the lit colour. The tone is
// 100 Hz x (light + 1) until the first game half starts (GAME_PLAY), 150 Hz x (light + 1) after.
void Click_Button_On(int16_t index, int16_t number);

// Light number goes out: register index takes the unlit colour. No tone, no wait.
void Click_Button_Off(int16_t index, int16_t number);

// One flash of the light clicked during play, index and number both the light (0..11): on as
// Click_Button_On (its tone first), out when the tick counter has moved delay_time + 1 steps
// past the start, returning at 2 x delay_time + 1 steps.
void Click_Button(int16_t index, int16_t number, int16_t delay_time);

// All three ignore a number outside 0..11: nothing is read, written, sounded or waited for.
