// The hot zones of every screen: rectangles that answer a left click.
#pragma once

#include <cstdint>

#include "base/records.h"

// The zone under the pointer (the program-wide x, already halved, and y): the first zone in
// table order that holds it, or num_buttons when none does.
int8_t Check_Buttons(screen_ptr temp);

// Fills every screen's zone table, in the order start-up does it.
void Fill_Hot_Zones();
