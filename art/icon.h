// The program's icon for desktop menus: the game's four lights on a dark panel, the top left
// one lit.
#pragma once

#include <cstdint>
#include <vector>

// A size x size picture, 8-bit RGBA (the last byte the opacity), rows from the top, red first
// (size at least 16).
std::vector<uint8_t> paint_icon(int size);
