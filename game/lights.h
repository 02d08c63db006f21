// The light buttons: twelve lights, light n drawn in palette register 220 + n, switched on and
// off by rewriting that register with its lit or unlit colour; switching on plays its tone.
#pragma once

#include <cstdint>

// Fills Color_Button with the twelve lights' lit and unlit colours, current colour unlit.
void Fill_Color_Buttons();

void Click_Button_On(int16_t index, int16_t number);
void Click_Button_Off(int16_t index, int16_t number);
void Click_Button(int16_t index, int16_t number, int16_t delay_time);
