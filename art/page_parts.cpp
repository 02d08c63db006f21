/*
 * Builds the shared furniture of the pages out of canvas primitives. Each function paints straight
 * onto the canvas it is given and keeps nothing between calls, so later drawing covers earlier: a
 * page needs its backdrop first, then plates or panels, then words and lamps. page_frame runs that
 * sequence for a whole page. What comes back to a caller is only a position, the next free row
 * from key_list or the text area from page_frame.
 */
#include "art/page_parts.h"

void night_backdrop(canvas& c, uint32_t seed, int from, int to) {
    const Rect all{0, 0, picture_width, picture_height};
    dither_gradient_v(c, all, night_ramp, from, to);
    stars(c, all, 180, seed, night_ramp);
}

void page_title(canvas& c, std::string_view s, int y, int scale) {
    title_text(c, picture_width / 2, y, s, scale, gold_ramp, 14, 4);
}

void footer(canvas& c, std::string_view s, int y) {
    centred_text(c, picture_width / 2, y, s, grey_ramp.at(24), col_shadow);
}

void text_panel(canvas& c, const Rect& r) {
    const bevel_style s{night_ramp.at(1), night_ramp.at(0), night_ramp.at(14), col_shadow, 1};
    sunken(c, r, s);
}

void button_plate(canvas& c, const Rect& r) {
    bevel(c, r, panel_style());
    // A recessed groove one step inside the rim.
    frame_rect(c, r.grown(-4), steel_ramp.at(8));
}

void lamp_row(canvas& c, int x0, int x1, int cy, int radius, int first, int count) {
    for (int i = 0; i < count; ++i) {
        // Multiplying before dividing puts the last lamp exactly on x1 and spreads the rounding
        // along the row. A single lamp goes in the middle, which also avoids dividing by zero.
        const int cx = count == 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * i / (count - 1);
        lamp(c, cx, cy, radius, first + i);
    }
}

void corner_lamps(canvas& c, int radius, int inset) {
    lamp(c, inset, inset, radius, 0);
    lamp(c, picture_width - 1 - inset, inset, radius, 1);
    lamp(c, inset, picture_height - 1 - inset, radius, 2);
    lamp(c, picture_width - 1 - inset, picture_height - 1 - inset, radius, 3);
}

int key_list(canvas& c, int x, int y, int name_chars,
             std::initializer_list<std::pair<std::string_view, std::string_view>> items,
             int line_height) {
    // A name longer than name_chars would run into its description. With no items y comes back
    // unchanged.
    for (const auto& [name, what] : items) {
        shadow_text(c, x, y, name, col_yellow, col_shadow);
        shadow_text(c, x + 8 * name_chars, y, what, grey_ramp.at(27), col_shadow);
        y += line_height;
    }
    return y;
}

void colour_dots(canvas& c, int x0, int x1, int cy, int radius, int count) {
    static constexpr uint8_t colours[light_count_max] = {
        col_yellow, col_red,   col_sky,  col_green,      col_pink, col_orange,
        col_cyan,   col_brown, col_mint, col_light_grey, col_rose, col_gold,
    };
    for (int i = 0; i < count; ++i) {
        const int cx = count == 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * i / (count - 1);
        disc(c, cx, cy, radius, col_shadow);
        // The smaller disc leaves a dark ring of the first one showing. Past twelve dots the
        // colours repeat.
        disc(c, cx, cy, radius - 1, colours[i % light_count_max]);
    }
}

void light_board(canvas& c, const Rect& r, int rows, int cols) {
    button_plate(c, r);
    const Rect in = r.grown(-8);
    constexpr int gap = 6;
    // rows and cols must be at least 1. An inside width of 104 with three columns gives (104 - 12)
    // / 3 = 30, and x0 shifts by half of the 2 pixels left over.
    const int w = (in.w() - gap * (cols - 1)) / cols, h = (in.h() - gap * (rows - 1)) / rows;
    const int x0 = in.x0 + (in.w() - (w * cols + gap * (cols - 1))) / 2;
    const int y0 = in.y0 + (in.h() - (h * rows + gap * (rows - 1))) / 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const int x = x0 + col * (w + gap), y = y0 + row * (h + gap);
            pad(c, {x, y, x + w, y + h}, row * cols + col);
        }
}

Rect page_frame(canvas& c, std::string_view title, std::string_view page, std::string_view foot,
                uint32_t seed, const Rect& panel, bool corner_lights) {
    night_backdrop(c, seed, 1, 18);
    if (corner_lights) corner_lamps(c);
    text_panel(c, panel);
    page_title(c, title, 5, 2);
    if (!page.empty()) centred_text(c, picture_width / 2, 25, page, col_lavender, col_shadow);
    footer(c, foot, 190);
    // Six pixels of padding: the default panel gives (32, 42, 288, 181).
    return panel.grown(-6);
}
