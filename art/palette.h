// The one palette every picture carries.
//
// Only four pictures load their palette (the first intro picture, the game picture, the
// half-game and the winner pictures); every other picture is shown with whichever of them
// came last, so all files carry this same palette. The plan, by register:
//
//   0        black
//   1..15    plain colours for text and accents (names below)
//   16..19   the score display: 18 is the light face behind the score line
//   20..23   more plain colours; 24..31 spare (black)
//   32..63   grey ramp, dark to white (bevels, rims, panels)
//   64..95   night ramp, black-blue through blue to purple (backgrounds)
//   96..111  gold ramp (titles)
//   112..127 ember ramp, dark red through orange to yellow
//   128..140 teal ramp
//   141..159 the odd registers: ten bright colours that the hall of fame rotates as a ring;
//            the even ones between them copy their odd neighbour. No picture uses any of them,
//            since the rotation is not undone when the hall of fame is left.
//   160..191 steel ramp, blue-grey (panels and buttons)
//   192..207 wine ramp (the hall of fame)
//   208..219 green ramp
//   220..231 the twelve lights, in their unlit colours; only light bodies use them
//   232..247 sky ramp
//   248..255 stars and sparks
//
// Components are 6-bit (0..63), as the VGA DAC takes them.
#pragma once

#include <array>
#include <cstdint>

struct rgb6 {
    uint8_t r, g, b;
    constexpr bool operator==(const rgb6&) const = default;
};
using palette_table = std::array<rgb6, 256>;

// The palette, planned once.
const palette_table& game_palette();

// A run of registers that blend from one colour to another, darkest first.
struct ramp {
    uint8_t first;
    uint8_t count;
    constexpr uint8_t at(int i) const {
        return static_cast<uint8_t>(first + (i < 0 ? 0 : (i >= count ? count - 1 : i)));
    }
    constexpr uint8_t last() const { return static_cast<uint8_t>(first + count - 1); }
};

inline constexpr ramp grey_ramp{32, 32};
inline constexpr ramp night_ramp{64, 32};
inline constexpr ramp gold_ramp{96, 16};
inline constexpr ramp ember_ramp{112, 16};
inline constexpr ramp teal_ramp{128, 13};
inline constexpr ramp steel_ramp{160, 32};
inline constexpr ramp wine_ramp{192, 16};
inline constexpr ramp green_ramp{208, 12};
inline constexpr ramp sky_ramp{232, 16};

// Plain colours.
inline constexpr uint8_t col_black = 0;
inline constexpr uint8_t col_white = 1;
inline constexpr uint8_t col_light_grey = 2;
inline constexpr uint8_t col_yellow = 3;
inline constexpr uint8_t col_gold = 4;
inline constexpr uint8_t col_brown = 5;
inline constexpr uint8_t col_red = 6;
inline constexpr uint8_t col_dark_red = 7;
inline constexpr uint8_t col_green = 8;
inline constexpr uint8_t col_cyan = 9;
inline constexpr uint8_t col_sky = 10;
inline constexpr uint8_t col_orange = 11;
inline constexpr uint8_t col_pink = 12;
inline constexpr uint8_t col_shadow = 13;  // the shadow under titles and panels
inline constexpr uint8_t col_deep_blue = 14;
inline constexpr uint8_t col_lavender = 15;
inline constexpr uint8_t col_display_dark = 16;  // rim of the score display
inline constexpr uint8_t col_display_edge = 17;
inline constexpr uint8_t col_display_face = 18;  // behind the score line: black reads well on it
inline constexpr uint8_t col_display_glare = 19;
inline constexpr uint8_t col_paper = 20;  // light face of notes and plates
inline constexpr uint8_t col_ink = 21;    // dark blue text on paper
inline constexpr uint8_t col_mint = 22;
inline constexpr uint8_t col_rose = 23;
inline constexpr uint8_t col_star_white = 248;
inline constexpr uint8_t col_star_blue = 249;
inline constexpr uint8_t col_star_gold = 250;
inline constexpr uint8_t col_spark_red = 251;
inline constexpr uint8_t col_spark_green = 252;
inline constexpr uint8_t col_spark_violet = 253;
