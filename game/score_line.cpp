#include "game/score_line.h"

#include <cstdio>

#include "base/state.h"
#include "gfx/text.h"

namespace {

constexpr int16_t score_x = 67;
constexpr int16_t score_y = 182;
constexpr int16_t half_game_y = 176;
constexpr int16_t text_colour = 0;
constexpr int16_t background_colour = 18;  // the game picture behind the score line
constexpr int16_t set_pixels_only = 1;

}  // namespace

void Update_Score_Line(uint8_t level, int8_t tries) {
    // Where the picture is colour 18, drawing the old text in it paints the text out.
    Blit_String_T(score_x, score_y, background_colour, buffer, set_pixels_only);
    std::snprintf(buffer, sizeof buffer, "%d%10d", level, tries);
    Blit_String_T(score_x, score_y, text_colour, buffer, set_pixels_only);
}

void Show_Half_Game_Continues(int8_t tries) {
    std::snprintf(buffer, sizeof buffer, "%11d", tries);
    Blit_String_T(score_x, half_game_y, text_colour, buffer, set_pixels_only);
}
