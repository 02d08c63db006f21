// Text in the 8 x 8 ROM font.
#include "gfx/text.h"

#include "base/state.h"
#include "gfx/video.h"

namespace {

// What a background pixel of a cell becomes.
enum class background_rule { keep, clear };

// Drawn for codes 128..255: the font holds glyphs for 0..127 only, and a negative character
// must never index before the table.
constexpr unsigned char blank_glyph[8] = {};

const unsigned char* Glyph_Of(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 128 ? rom_char_set + code * 8 : blank_glyph;
}

void Draw_Char(unsigned char* target, int xc, int yc, char c, int16_t color,
               background_rule background) {
    const unsigned char* glyph = Glyph_Of(c);
    const auto ink = static_cast<unsigned char>(color & 0xFF);
    for (int r = 0; r < 8; ++r) {
        const unsigned char g = glyph[r];
        unsigned char* row = target + (yc + r) * 320 + xc;
        for (int k = 0; k < 8; ++k) {
            if (g & (0x80 >> k)) {
                row[k] = ink;
            } else if (background == background_rule::clear) {
                row[k] = 0;
            }
        }
    }
}

}  // namespace

void Blit_Char(int16_t xc, int16_t yc, char c, int16_t color) {
    Draw_Char(video_buffer, xc, yc, c, color, background_rule::keep);
}

void Blit_Char_T(int16_t xc, int16_t yc, char c, int16_t color, int16_t trans_flag) {
    Draw_Char(video_buffer, xc, yc, c, color,
              trans_flag == 0 ? background_rule::clear : background_rule::keep);
}

void Blit_Char_DB(int16_t xc, int16_t yc, char c, int16_t color) {
    Draw_Char(double_buffer, xc, yc, c, color, background_rule::clear);
}

// The string drawers place character index at x + 8 * index, as 16-bit coordinates.

void Blit_String(int16_t x, int16_t y, int16_t color, const char* string) {
    for (int index = 0; string[index] != 0; ++index) {
        Blit_Char(static_cast<int16_t>(x + 8 * index), y, string[index], color);
    }
}

void Blit_String_T(int16_t x, int16_t y, int16_t color, const char* string, int16_t trans_flag) {
    for (int index = 0; string[index] != 0; ++index) {
        Blit_Char_T(static_cast<int16_t>(x + 8 * index), y, string[index], color, trans_flag);
    }
}

void Blit_String_DB(int16_t x, int16_t y, int16_t color, const char* string) {
    for (int index = 0; string[index] != 0; ++index) {
        Blit_Char_DB(static_cast<int16_t>(x + 8 * index), y, string[index], color);
    }
}
