/*
 * Builds the table of 256 colours that the pictures share. plan sets the plain colours one by one,
 * has fill_ramp blend each ramp from a few stops, and adds the hall-of-fame ring, the unlit lights
 * and the stars. game_palette runs plan on its first call and hands out that same table from then
 * on. Components stay 6-bit here; pcx_encode widens them.
 */
#include "art/palette.h"

#include <initializer_list>

#include "art/layout.h"

namespace {

struct stop {
    int at;  // index within the ramp
    rgb6 c;
};

// Adds half the divisor before dividing, to round to the nearest step. Integer division cuts
// toward zero, so the half takes the sign of b - a. Red at index 2 of the ember ramp: 16 + (32 * 2
// + 3) / 6 = 27, where plain cutting gives 26.
uint8_t mix(int a, int b, int num, int den) {
    return static_cast<uint8_t>(a + ((b - a) * num + (b > a ? den / 2 : -den / 2)) / den);
}

// Fills the ramp's registers by blending linearly between the stops (first at 0, last at
// count - 1).
void fill_ramp(palette_table& p, ramp r, std::initializer_list<stop> stops) {
    const stop* s = stops.begin();
    // Both i and s only move forward, so the stops must be in rising order. At i equal to a stop
    // the earlier segment still applies, with num equal to den, which yields the stop's colour
    // exactly.
    for (int i = 0; i < r.count; ++i) {
        while (s + 1 < stops.end() && i > (s + 1)->at) ++s;
        const stop& a = *s;
        const stop& b = (s + 1 < stops.end()) ? *(s + 1) : *s;
        const int den = b.at - a.at;
        // Past the last stop a and b are the same, so this keeps its colour and avoids dividing by
        // zero.
        if (den <= 0) {
            p[r.first + i] = a.c;
            continue;
        }
        const int num = i - a.at;
        p[r.first + i] = {mix(a.c.r, b.c.r, num, den), mix(a.c.g, b.c.g, num, den),
                          mix(a.c.b, b.c.b, num, den)};
    }
}

palette_table plan() {
    // Registers not set below, such as the spare 24 to 31, stay black through this zero start.
    palette_table p{};

    p[col_black] = {0, 0, 0};
    p[col_white] = {63, 63, 63};
    p[col_light_grey] = {48, 48, 52};
    p[col_yellow] = {63, 58, 18};
    p[col_gold] = {54, 40, 8};
    p[col_brown] = {30, 18, 4};
    p[col_red] = {56, 12, 10};
    p[col_dark_red] = {28, 3, 3};
    p[col_green] = {16, 50, 20};
    p[col_cyan] = {20, 54, 60};
    p[col_sky] = {34, 44, 63};
    p[col_orange] = {63, 38, 10};
    p[col_pink] = {60, 28, 52};
    p[col_shadow] = {2, 1, 6};
    p[col_deep_blue] = {6, 8, 28};
    p[col_lavender] = {46, 42, 62};
    p[col_display_dark] = {6, 9, 5};
    p[col_display_edge] = {26, 32, 20};
    p[col_display_face] = {46, 54, 36};
    p[col_display_glare] = {54, 60, 46};
    p[col_paper] = {60, 58, 48};
    p[col_ink] = {6, 8, 26};
    p[col_mint] = {36, 60, 44};
    p[col_rose] = {60, 36, 40};

    fill_ramp(p, grey_ramp, {{0, {3, 3, 4}}, {31, {63, 63, 63}}});
    fill_ramp(p, night_ramp,
              {{0, {1, 1, 5}}, {10, {4, 7, 24}}, {20, {16, 9, 36}}, {31, {38, 14, 44}}});
    fill_ramp(p, gold_ramp,
              {{0, {16, 8, 0}}, {6, {46, 30, 4}}, {12, {63, 56, 24}}, {15, {63, 63, 48}}});
    fill_ramp(p, ember_ramp,
              {{0, {16, 2, 2}}, {6, {48, 8, 4}}, {11, {63, 36, 6}}, {15, {63, 60, 20}}});
    fill_ramp(p, teal_ramp, {{0, {0, 8, 10}}, {7, {8, 36, 36}}, {12, {30, 60, 54}}});

    // The hall-of-fame ring: ten bright colours once round the colour wheel, so that the
    // rotation reads as a rainbow running up the lines.
    constexpr rgb6 ring[hall_lines] = {
        {63, 22, 22}, {63, 42, 12}, {63, 61, 18}, {38, 63, 18}, {16, 63, 36},
        {16, 60, 63}, {26, 42, 63}, {44, 30, 63}, {60, 26, 60}, {63, 30, 44},
    };
    // Each line's colour is copied into the register after it, except for the last line, which has
    // no in-between register to fill.
    for (int i = 0; i < hall_lines; ++i) {
        p[hall_line_register(i)] = ring[i];
        if (i + 1 < hall_lines) p[hall_line_register(i) + 1] = ring[i];
    }

    fill_ramp(p, steel_ramp,
              {{0, {3, 4, 8}}, {10, {20, 24, 34}}, {22, {44, 48, 58}}, {31, {60, 62, 63}}});
    fill_ramp(p, wine_ramp,
              {{0, {4, 0, 4}}, {6, {24, 4, 16}}, {11, {44, 14, 28}}, {15, {58, 30, 40}}});
    fill_ramp(p, green_ramp, {{0, {0, 8, 2}}, {6, {10, 36, 10}}, {11, {36, 60, 30}}});

    for (int n = 0; n < light_count_max; ++n) {
        const auto& u = light_unlit[n];
        p[light_register(n)] = {u[0], u[1], u[2]};
    }

    fill_ramp(p, sky_ramp, {{0, {4, 10, 24}}, {8, {20, 36, 56}}, {15, {50, 58, 63}}});

    p[col_star_white] = {56, 60, 63};
    p[col_star_blue] = {30, 40, 63};
    p[col_star_gold] = {63, 54, 20};
    p[col_spark_red] = {63, 20, 14};
    p[col_spark_green] = {20, 63, 30};
    p[col_spark_violet] = {44, 24, 63};
    p[254] = {63, 40, 56};
    p[255] = {63, 63, 63};
    return p;
}

}  // namespace

const palette_table& game_palette() {
    static const palette_table p = plan();
    return p;
}
