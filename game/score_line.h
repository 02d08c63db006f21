// The score line of the game screen: the level and the continues used, in the ROM font.
#pragma once

#include <cstdint>

// Paints the text still held in buffer out in colour 18 (only its set pixels), then writes
// "%d%10d" of level and tries into buffer and draws it at (67, 182) in colour 0.
void Update_Score_Line(uint8_t level, int8_t tries);

// The half-game picture's figure: tries as "%11d" at (67, 176) in colour 0, kept in buffer.
void Show_Half_Game_Continues(int8_t tries);
