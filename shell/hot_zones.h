// The hot zones of every screen: rectangles that answer a left click.
#pragma once

#include <cstdint>

// One zone, half-open: xo <= x < xf and yo <= y < yf.
struct button_type {
    int16_t xo, yo, xf, yf;
    int8_t status;  // unused, stays 0
};
using button = button_type;

// A screen's table of up to 21 zones; entries from num_buttons on are unused and zero.
struct screen_type {
    int8_t num_buttons;
    int8_t status;  // unused, stays 0
    button screen_button[21];
};
using screen = screen_type;
using screen_ptr = screen*;

// The zone under the pointer (the program-wide x, already halved, and y): the first zone in
// table order that holds it, or num_buttons when none does.
int8_t Check_Buttons(screen_ptr temp);

// Fills every screen's zone table, in the order start-up does it.
void Fill_Hot_Zones();
