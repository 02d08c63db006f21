// The mouse: one operation over the driver, and a tick handler that polls it.
#pragma once

#include <cstdint>

// Mouse commands: 0 reset (buttons gets the number of buttons; returns the driver's status),
// 1 show the pointer, 2 hide it, 3 read x (0..639), y (0..199) and buttons, 11 read x and y
// only, 26 set the sensitivity from x (horizontal), y (vertical) and buttons (double-speed
// threshold). Each returns 1, except reset; any other command calls no driver function and
// returns 0. A null pointer stands for a value the caller does not want (or, for 26, 0).
int16_t Squeeze_Mouse(int16_t command, int16_t* x, int16_t* y, int16_t* buttons);

// A tick handler: polls the pointer into the globals x, y and buttons, then calls Old_ISR.
void Mouse_ISR();
