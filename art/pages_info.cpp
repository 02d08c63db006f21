// The six information pages: about the game, the larger boards (each page shows its board with
// the lights its blinker uses) and the two closing pages, which are also shown on leaving.
#include <cmath>
#include <numbers>

#include "art/page_parts.h"
#include "art/pictures.h"

namespace {
constexpr std::string_view next_page = "Any key: next page";
// A palette register, not a shade: the grey ramp starts at 32, and 32 + 27 gives 59. As a literal
// it has to be changed by hand if the ramp moves.
constexpr uint8_t words = 59;  // grey_ramp.at(27)

// Shared layout of the three larger-board pages. The frame is painted first and hands back the box
// for the words; the board then goes into y 36 to 128, above the panel that starts at y 134. Rows
// times cols gives the number of lights, as 3 x 4 for twelve.
void board_page(canvas& c, std::string_view title, std::string_view page, int rows, int cols,
                std::string_view text, uint32_t seed) {
    const Rect box = page_frame(c, title, page, next_page, seed, {26, 134, 294, 180}, false);
    light_board(c, {56, 36, 264, 128}, rows, cols);
    paragraph(c, box, text, words, col_shadow);
}
}  // namespace

void paint_tqordr1(canvas& c) {
    const Rect box = page_frame(c, "ABOUT THE GAME", "", next_page, 71, {26, 76, 294, 180}, false);
    button_plate(c, {56, 30, 264, 70});
    lamp_row(c, 86, 234, 50, 13, 0, 4);
    paragraph(c, box,
              "Light Recall is a memory game for one: four lights, each with a tone of "
              "its own, and a sequence that grows by one light every turn. A whole game is 64 "
              "steps, in two halves of 32.\n\n"
              "The next pages show larger boards still to come.",
              words, col_shadow);
}

void paint_tqordr2(canvas& c) {
    board_page(c, "SIX LIGHTS", "", 2, 3,
               "Six lights, six tones: longer sequences to keep in mind. Not ready yet.", 72);
}

void paint_tqordr3(canvas& c) {
    board_page(c, "EIGHT LIGHTS", "", 2, 4, "Eight lights for a sharper memory. Not ready yet.",
               73);
}

void paint_tqordr4(canvas& c) {
    board_page(c, "TWELVE LIGHTS", "", 3, 4,
               "Twelve lights: the greatest test of all. Not ready yet.", 74);
}

// The closing pages come up again when the player leaves the game: their words suit both.
void paint_tqordr5(canvas& c) {
    night_backdrop(c, 75, 1, 22);
    // Twelve lamps round an oval.
    for (int n = 0; n < light_count_max; ++n) {
        // Lamps stand 30 degrees apart, and 1.0 / light_count_max turns the ring by half a step so
        // that none sits at the top centre: lamp 0 is at -75 degrees and lamp 11 at 255, one on
        // either side. Written as 1 / light_count_max, integer division would make that shift 0.
        const double a =
            std::numbers::pi * (2.0 * n / light_count_max - 0.5 + 1.0 / light_count_max);
        // lround takes the nearest pixel where a bare cast would cut: the offsets of lamp 0, 33.1
        // and -67.6, become 33 and -68, which puts it at 193, 32.
        lamp(c, 160 + static_cast<int>(std::lround(128 * std::cos(a))),
             100 + static_cast<int>(std::lround(70 * std::sin(a))), 9, n);
    }
    page_title(c, "THANK YOU", 4, 2);
    centred_text(c, 160, 66, "Thank you for playing", col_white, col_shadow);
    title_text(c, 160, 82, "LIGHT RECALL", 2, gold_ramp, 15, 4);
    centred_text(c, 160, 110, "Train your memory", col_lavender, col_shadow);
    centred_text(c, 160, 122, "a little every day.", col_lavender, col_shadow);
    footer(c, "Press any key", 187);
}

void paint_tqordr6(canvas& c) {
    night_backdrop(c, 76, 2, 24);
    page_title(c, "SEE YOU SOON", 10, 2);
    button_plate(c, {56, 40, 264, 84});
    lamp_row(c, 86, 234, 62, 14, 0, 4);
    const Rect panel{40, 100, 280, 144};
    text_panel(c, panel);
    paragraph(c, panel.grown(-6),
              "Come back soon: the lights will be waiting, with a new sequence every game.", words,
              col_shadow, 10, true);
    footer(c, "Press any key", 170);
}
