// The game picture with its four lights and control panel, the half-game picture and the
// winner's picture.
#include <cmath>
#include <numbers>

#include "art/page_parts.h"
#include "art/pictures.h"

namespace {

// The console the four lights stand on. Its face is a plain vertical gradient: the miss
// animation is put back from one saved 24 x 18 patch at five places 20 pixels apart, which
// restores the picture only where it repeats across, as a vertical gradient does.
constexpr Rect console{34, 3, 229, 158};

// A score display: a recessed rim round a face of colour 18.
void display_well(canvas& c, const Rect& well, int depth = 2) {
    const bevel_style s{col_display_face, col_display_edge, col_display_dark, col_shadow, depth};
    sunken(c, well, s);
}

void pause_button(canvas& c, const Rect& r) {
    bevel_button(c, r, "");
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    for (int dx : {-5, 2}) {
        fill_rect(c, {cx + dx + 1, cy - 4, cx + dx + 4, cy + 6}, grey_ramp.at(28));
        fill_rect(c, {cx + dx, cy - 5, cx + dx + 3, cy + 5}, col_black);
    }
}

void panel_button(canvas& c, const Rect& r, std::string_view a, std::string_view b = {}) {
    bevel_style s = button_style();
    s.depth = 1;
    if (b.empty()) {
        bevel_button(c, r, a, s, col_black, grey_ramp.at(28));
        return;
    }
    bevel(c, r, s);
    const int cx = (r.x0 + r.x1) / 2, y = r.y0 + (r.h() - 17) / 2 + 1;
    centred_text(c, cx, y, a, col_black, grey_ramp.at(28));
    centred_text(c, cx, y + 9, b, col_black, grey_ramp.at(28));
}

}  // namespace

void paint_tqbkgd(canvas& c) {
    const Rect all{0, 0, picture_width, picture_height};
    dither_gradient_v(c, all, night_ramp, 1, 12);
    stars(c, all, 90, 21, night_ramp);

    // The console and its four lights.
    bevel(c, console, panel_style());
    dither_gradient_v(c, console.grown(-3), steel_ramp, 5, 2);
    for (int n = 0; n < 4; ++n) pad(c, game_zones[n], n);
    title_text(c, (console.x0 + console.x1) / 2, 146, "LIGHT RECALL", 1, gold_ramp, 13, 6);

    // The control panel: zones 4 to 10 down the right-hand side.
    button_plate(c, {259, 3, 319, 197});
    panel_button(c, game_zones[4], "SPEED");
    panel_button(c, game_zones[5], "TWICE");
    panel_button(c, game_zones[6], "MENU");
    panel_button(c, game_zones[7], "GO ON");
    panel_button(c, game_zones[8], "GIVE", "UP");
    panel_button(c, game_zones[9], "QUIT");
    panel_button(c, game_zones[10], "BOSS");

    // The score display: level and continues are written on colour 18 from (67, 182).
    display_well(c, {62, 174, 166, 192}, 1);
    const uint8_t caption = grey_ramp.at(27);
    shadow_text(c, 66, 164, "LEVEL", caption, col_shadow);
    shadow_text(c, 163 - text_width("CONT"), 164, "CONT", caption, col_shadow);

    // Pause and second half, named underneath.
    pause_button(c, game_zones[11]);
    bevel_button(c, game_zones[12], "2ND");
    for (const auto& [zone, name] :
         {std::pair{game_zones[11], "PAUSE"}, std::pair{game_zones[12], "HALF"}})
        text(c, (zone.x0 + zone.x1) / 2 - text_width(name) / 2, 192, name, caption);

    // The keys that work during play.
    key_list(c, 4, 166, 2, {{"B", "BOSS"}, {"M", "SOUND"}, {"Q", "QUIT"}}, 11);
}

void paint_halfgame(canvas& c) {
    const Rect all{0, 0, picture_width, picture_height};
    dither_radial(c, all, 160, 60, 190, sky_ramp, 9, 0);
    stars(c, {0, 100, 320, 200}, 60, 31, sky_ramp);

    page_title(c, "HALF-GAME", 10, 3);
    title_text(c, 160, 42, "FIRST HALF COMPLETE", 2, gold_ramp, 15, 8);
    centred_text(c, 160, 66, "You repeated all 32 steps!", col_white, col_shadow);

    const Rect panel{16, 82, 304, 146};
    text_panel(c, panel);
    paragraph(c, panel.grown(-6),
              "Press any key. Then click GO ON to carry on with the same sequence to 64 steps, "
              "or 2ND for the second half: a fresh sequence of 32 steps.",
              grey_ramp.at(28), col_shadow, 10);

    // The continues used so far are written in black at (67, 176).
    shadow_text(c, 60, 158, "CONTINUES USED", col_white, col_shadow);
    display_well(c, {58, 170, 166, 191});
    centred_text(c, 244, 176, "PRESS ANY KEY", col_yellow, col_shadow);
}

namespace {

// A firework: rays of sparks from a centre.
void burst(canvas& c, int cx, int cy, int radius, int rays, uint8_t colour, uint8_t tip) {
    for (int k = 0; k < rays; ++k) {
        const double a = 2 * std::numbers::pi * k / rays + 0.3;
        for (int d = radius / 3; d <= radius; d += 2) {
            const int x = cx + static_cast<int>(std::lround(std::cos(a) * d));
            const int y = cy + static_cast<int>(std::lround(std::sin(a) * d));
            c.set(x, y, d > radius - 3 ? tip : colour);
        }
    }
    c.set(cx, cy, col_star_white);
}

// A golden cup, shaded across from bright on the left to dark on the right.
void trophy(canvas& c, int cx, int top) {
    auto gold_at = [&](int x, int y, int x0, int x1) {
        const int pos = 14 * 16 - (11 * 16 * (x - x0)) / std::max(1, x1 - x0);
        return dither_pick(gold_ramp, pos, x, y);
    };
    const int bowl_r = 24, bowl_cy = top + 4;
    // The handles.
    ring(c, cx - bowl_r, bowl_cy + 10, 9, 5, gold_ramp.at(7));
    ring(c, cx + bowl_r, bowl_cy + 10, 9, 5, gold_ramp.at(4));
    // The bowl: the lower half of a disc, with a rim on top.
    for (int y = bowl_cy; y <= bowl_cy + bowl_r; ++y)
        for (int x = cx - bowl_r; x <= cx + bowl_r; ++x) {
            const int dx = x - cx, dy = y - bowl_cy;
            if (dx * dx + dy * dy <= bowl_r * bowl_r)
                c.set(x, y, gold_at(x, y, cx - bowl_r, cx + bowl_r));
        }
    fill_rect(c, {cx - bowl_r - 2, bowl_cy - 3, cx + bowl_r + 3, bowl_cy + 1}, gold_ramp.at(13));
    hline(c, cx - bowl_r - 2, cx + bowl_r + 2, bowl_cy - 4, gold_ramp.at(15));
    // The stem and the base.
    for (int y = bowl_cy + bowl_r; y < bowl_cy + bowl_r + 12; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) c.set(x, y, gold_at(x, y, cx - 4, cx + 4));
    const Rect base{cx - 18, bowl_cy + bowl_r + 12, cx + 19, bowl_cy + bowl_r + 22};
    bevel(c, base, {gold_ramp.at(8), gold_ramp.at(13), gold_ramp.at(3), col_shadow, 2});
    centred_text(c, cx, bowl_cy + 8, "64", col_brown, gold_ramp.at(14));
}

}  // namespace

void paint_winnersw(canvas& c) {
    night_backdrop(c, 41, 0, 22);
    burst(c, 36, 66, 26, 16, col_spark_red, col_star_gold);
    burst(c, 268, 44, 28, 14, col_spark_green, col_star_white);
    burst(c, 40, 150, 22, 12, col_spark_violet, col_star_white);
    burst(c, 282, 142, 26, 16, col_star_gold, col_spark_red);
    burst(c, 112, 168, 14, 10, col_star_blue, col_star_white);
    burst(c, 212, 170, 16, 10, col_pink, col_star_gold);

    title_text(c, 160, 8, "WINNER!", 3, gold_ramp, 15, 3);
    centred_text(c, 160, 38, "All 64 steps repeated.", col_white, col_shadow);
    centred_text(c, 160, 50, "A perfect memory!", col_lavender, col_shadow);
    trophy(c, 160, 76);
    footer(c, "Click or press a key for the menu", 184);
}
