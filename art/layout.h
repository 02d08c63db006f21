// The places on the pictures that the game's code relies on, in one table: the hot zones of
// every screen, the light registers, the score line, the half-game figure, the sprite sheets
// and the hall-of-fame lines. The painter draws to these values and the checker tests any
// picture set against them. The hot zones mirror the game's own tables (shell/hot_zones.cpp);
// a test compares the two.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// A rectangle, half-open like the game's zones: x0 <= x < x1 and y0 <= y < y1.
struct Rect {
    int x0, y0, x1, y1;

    constexpr int w() const { return x1 - x0; }
    constexpr int h() const { return y1 - y0; }
    constexpr bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    constexpr bool intersects(const Rect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    constexpr bool inside(const Rect& o) const {
        return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1;
    }
    // The rectangle grown by d on every side (shrunk for negative d).
    constexpr Rect grown(int d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr int picture_width = 320;
inline constexpr int picture_height = 200;
inline constexpr int picture_pixels = picture_width * picture_height;

// ---- Hot zones, as the game fills them at start-up ------------------------------------------

inline constexpr std::array<Rect, 6> main_menu_zones{{
    {104, 78, 214, 91},    // new game
    {104, 95, 214, 107},   // instructions
    {104, 111, 214, 123},  // options
    {104, 127, 214, 140},  // information
    {104, 144, 214, 157},  // hall of fame
    {104, 161, 214, 172},  // quit
}};
inline constexpr std::array<Rect, 5> new_game_zones{{
    {103, 44, 216, 70},    // four lights: play
    {103, 70, 216, 96},    // six lights: notice
    {103, 96, 216, 122},   // eight lights: notice
    {103, 122, 216, 148},  // twelve lights: notice
    {103, 148, 216, 174},  // back to the main menu
}};
inline constexpr std::array<Rect, 4> options_zones{{
    {103, 44, 216, 76},    // normal play (OK on the normal and advanced pages)
    {103, 76, 216, 108},   // advanced play
    {103, 109, 216, 141},  // sound
    {103, 141, 216, 173},  // main menu
}};
inline constexpr std::array<Rect, 1> fame_zones{{{11, 8, 83, 19}}};  // filled, tested by none
inline constexpr std::array<Rect, 2> sound_zones{{
    {137, 99, 181, 113},   // on
    {137, 123, 181, 137},  // off
}};
inline constexpr std::array<Rect, 2> mainquit_zones{{
    {138, 91, 181, 103},   // yes: leave the program
    {138, 124, 181, 136},  // no: back to the main menu
}};
inline constexpr std::array<Rect, 13> game_zones{{
    {54, 10, 114, 62},     // light 0, top left
    {146, 10, 207, 62},    // light 1, top right
    {54, 93, 115, 145},    // light 2, bottom left
    {146, 93, 207, 145},   // light 3, bottom right
    {267, 12, 311, 31},    // speed
    {267, 39, 311, 58},    // repeat
    {267, 66, 311, 85},    // menu (gives up after a miss)
    {267, 93, 311, 112},   // continue (carries on at the half-game point)
    {267, 114, 311, 139},  // menu (gives up after a miss)
    {267, 147, 311, 165},  // quit screen
    {267, 173, 311, 191},  // boss exit
    {166, 169, 200, 188},  // pause
    {209, 169, 243, 188},  // second half
}};

// Every zone table by the game's name for it.
struct zone_table {
    std::string_view name;
    std::span<const Rect> zones;
};
inline constexpr std::array<zone_table, 7> zone_tables{{
    {"main_menu_screen", main_menu_zones},
    {"new_game_screen", new_game_zones},
    {"options_screen", options_zones},
    {"fame_screen", fame_zones},
    {"sound_screen", sound_zones},
    {"mainquit_screen", mainquit_zones},
    {"gameA_play_screen", game_zones},
}};

// ---- Lights ---------------------------------------------------------------------------------

// Light n (0..11) is painted in register 220 + n, and no other pixel uses 220..231.
inline constexpr int light_register_first = 220;
inline constexpr int light_count_max = 12;
constexpr int light_register(int n) { return light_register_first + n; }
constexpr bool is_light_register(int c) {
    return c >= light_register_first && c < light_register_first + light_count_max;
}

// The unlit colours the game gives its lights (6-bit red, green, blue). The pictures that load
// their palette carry these in 220..231, so that the lights are dark until the game lights one.
inline constexpr uint8_t light_unlit[light_count_max][3] = {
    {46, 46, 0},  {35, 0, 0},  {0, 0, 35}, {0, 35, 0},   {20, 0, 26},  {63, 16, 2},
    {11, 23, 40}, {30, 13, 1}, {6, 16, 5}, {20, 20, 20}, {53, 19, 19}, {63, 40, 22},
};
// Their lit colours, for previews.
inline constexpr uint8_t light_lit[light_count_max][3] = {
    {63, 63, 0},  {63, 0, 0},   {0, 0, 63},   {0, 63, 0},   {50, 0, 56},  {63, 36, 22},
    {33, 43, 63}, {50, 33, 21}, {26, 36, 25}, {50, 50, 50}, {63, 39, 39}, {63, 60, 42},
};

// ---- Text the game draws over its pictures -------------------------------------------------

inline constexpr int glyph_size = 8;

// The score line "%d%10d": at most a two-digit level and ten more characters, drawn at
// (67, 182) and painted out again in colour 18, so the picture is colour 18 there.
inline constexpr int score_colour = 18;
inline constexpr Rect score_area{67, 182, 67 + 12 * glyph_size, 182 + glyph_size};

// The half-game picture's continues figure, "%11d" drawn in black at (67, 176).
inline constexpr Rect halfgame_figure_area{67, 176, 67 + 11 * glyph_size, 176 + glyph_size};

// The hall of fame: line i at (33, 27 + 15 i), 29 characters ("%s %4u" of a 24-byte text),
// drawn in register 141 + 2 i; those ten registers rotate while the screen is up.
inline constexpr int hall_lines = 10;
inline constexpr int hall_line_chars = 29;
constexpr Rect hall_line_area(int i) {
    return {33, 27 + 15 * i, 33 + hall_line_chars * glyph_size, 27 + 15 * i + glyph_size};
}
constexpr int hall_line_register(int i) { return 141 + 2 * i; }
constexpr bool is_rotating_register(int c) { return c >= 141 && c <= 159 && (c & 1) == 1; }

// ---- Sprite sheets ---------------------------------------------------------------------------

// Five 24 x 24 cells in the top row at a pitch of 25 from (1, 1); the game draws rows 0..17.
inline constexpr int sheet_frames = 5;
inline constexpr int cell_size = 24;
inline constexpr int cell_pitch = 25;
inline constexpr int cell_drawn_rows = 18;
constexpr Rect sheet_cell(int f) {
    return {cell_pitch * f + 1, 1, cell_pitch * f + 1 + cell_size, 1 + cell_size};
}

// Where the game draws the frames over the game picture.
struct sprite_run {
    int x0, dx, y;
    constexpr Rect frame(int f) const {
        return {x0 + dx * f, y, x0 + dx * f + cell_size, y + cell_drawn_rows};
    }
    // Every pixel any frame of the run covers.
    constexpr Rect span() const { return {x0, y, x0 + dx * 4 + cell_size, y + cell_drawn_rows}; }
};
inline constexpr sprite_run miss_run_first_half{48, 20, 67};   // continue.pcx, overlapping
inline constexpr sprite_run miss_run_second_half{40, 20, 67};  // continue.pcx, overlapping
inline constexpr sprite_run second_half_run{59, 24, 65};       // hg2.pcx, side by side

// ---- The picture files ------------------------------------------------------------------------

enum class picture_kind {
    page,      // a menu, notice or page shown with the palette in force
    game,      // the game picture
    halfgame,  // the half-game picture
    hall,      // the hall of fame
    sheet,     // a sprite sheet
};

struct picture_info {
    std::string_view file;
    int lights;          // lights of the blinker that runs while it is up
    bool loads_palette;  // the game loads the file's palette with it
    picture_kind kind;
};

inline constexpr std::array<picture_info, 29> pictures{{
    {"tqintro1.pcx", 4, true, picture_kind::page},
    {"tqintro2.pcx", 4, false, picture_kind::page},
    {"tqmain.pcx", 4, false, picture_kind::page},
    {"mainquit.pcx", 4, false, picture_kind::page},
    {"tqdiff.pcx", 4, false, picture_kind::page},
    {"tqunavai.pcx", 8, false, picture_kind::page},
    {"tqoptns.pcx", 4, false, picture_kind::page},
    {"norm.pcx", 4, false, picture_kind::page},
    {"advanced.pcx", 4, false, picture_kind::page},
    {"tqsound.pcx", 4, false, picture_kind::page},
    {"tqinst1.pcx", 4, false, picture_kind::page},
    {"tqinst2.pcx", 4, false, picture_kind::page},
    {"tqinst3.pcx", 4, false, picture_kind::page},
    {"tqinst4.pcx", 4, false, picture_kind::page},
    {"tqinst5.pcx", 4, false, picture_kind::page},
    {"tqinst6.pcx", 4, false, picture_kind::page},
    {"tqinst7.pcx", 4, false, picture_kind::page},
    {"tqordr1.pcx", 4, false, picture_kind::page},
    {"tqordr2.pcx", 6, false, picture_kind::page},
    {"tqordr3.pcx", 8, false, picture_kind::page},
    {"tqordr4.pcx", 12, false, picture_kind::page},
    {"tqordr5.pcx", 12, false, picture_kind::page},
    {"tqordr6.pcx", 4, false, picture_kind::page},
    {"lumofame.pcx", 4, false, picture_kind::hall},
    {"tqbkgd.pcx", 4, true, picture_kind::game},
    {"halfgame.pcx", 0, true, picture_kind::halfgame},
    {"winnersw.pcx", 0, true, picture_kind::page},
    {"continue.pcx", 0, false, picture_kind::sheet},
    {"hg2.pcx", 0, false, picture_kind::sheet},
}};

// The hall-of-fame file the painter writes beside the pictures: ten 30-byte records.
inline constexpr std::string_view scores_file = "scores.dat";
inline constexpr int score_record_text = 24;
inline constexpr int score_record_size = 30;
