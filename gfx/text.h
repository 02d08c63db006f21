// Text in the 8 x 8 ROM font, drawn over the frame or the double buffer.
//
// A character fills an 8 x 8 cell whose top-left pixel is (xc, yc); a string lays its cells
// side by side, 8 pixels apart, up to its 0 byte. A pixel of the glyph takes the colour (its
// low byte); a pixel of the background follows each drawer's rule. Nothing is clipped: the
// caller keeps every cell inside the 320 x 200 picture. Codes 128 and above have no glyph in
// the font and draw as a blank cell.
#pragma once

#include <cstdint>

#include "machine/dos.h"

// The 8 x 8 ROM font.
inline const unsigned char* const rom_char_set = rom_font_8x8;

// On the frame; the background is left as it was.
void Blit_Char(int16_t xc, int16_t yc, char c, int16_t color);
// On the frame; the background is cleared to colour 0 when trans_flag is 0, left otherwise.
void Blit_Char_T(int16_t xc, int16_t yc, char c, int16_t color, int16_t trans_flag);
// On the double buffer; the background is cleared to colour 0.
void Blit_Char_DB(int16_t xc, int16_t yc, char c, int16_t color);

void Blit_String(int16_t x, int16_t y, int16_t color, const char* string);
void Blit_String_T(int16_t x, int16_t y, int16_t color, const char* string, int16_t trans_flag);
void Blit_String_DB(int16_t x, int16_t y, int16_t color, const char* string);
