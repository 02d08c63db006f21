// The game's mouse pointer as the player sees it: a small arrow, white with a black outline,
// its tip at the driver's position. Both machines draw it over the picture as it goes to the
// screen (or into a shot), never into the frame memory.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int pointer_arrow_w = 11;
inline constexpr int pointer_arrow_h = 16;

// Draws the arrow into rgb (320 x 200 pixels of 0x00RRGGBB) with its tip at the driver position
// (x 0..639, halved to the picture column; y 0..199). The parts beyond the picture's edge are
// left out.
void draw_pointer(std::span<uint32_t> rgb, int driver_x, int driver_y);
