// The menu screens: main menu, quit, difficulty, options, the normal and advanced pages, sound
// and the notice for the boards that are not available yet. Every button stands exactly on
// its hot zone.
#include "art/page_parts.h"
#include "art/pictures.h"

namespace {

constexpr std::string_view keys_line = "M: SOUND ON/OFF   Q: QUIT   B: BOSS KEY";

// The plate behind a column of zones, a few pixels round them.
Rect plate_round(std::span<const Rect> zones, int margin) {
    // The span must hold at least one zone, since the union starts from front(). It takes in the
    // gaps between zones too: options_zones with a margin of 5 joins to (103, 44, 216, 173) and
    // grows to (98, 39, 221, 178).
    Rect r = zones.front();
    for (const Rect& z : zones)
        r = {std::min(r.x0, z.x0), std::min(r.y0, z.y0), std::max(r.x1, z.x1),
             std::max(r.y1, z.y1)};
    return r.grown(margin);
}

// The four lamps beside a column of buttons, in the game's arrangement: 0 and 1 above, 2 and 3
// below, on either side.
void side_lamps(canvas& c, int top, int bottom, int radius = 13, int inset = 44) {
    lamp(c, inset, top, radius, 0);
    // The extra 1 makes the pair mirror images, as columns run from 0 to 319: an inset of 44 puts
    // this lamp at 275, as far from the right edge as the other is from the left.
    lamp(c, picture_width - 1 - inset, top, radius, 1);
    lamp(c, inset, bottom, radius, 2);
    lamp(c, picture_width - 1 - inset, bottom, radius, 3);
}

// A button with a main label and a smaller line under it.
void two_line_button(canvas& c, const Rect& r, std::string_view label, std::string_view sub) {
    bevel_button(c, r, "");
    // 18 is the ten-row step between the lines plus eight rows of text. options_zones[0] is 32
    // high, which leaves 7 rows above and below, so its lines start at 51 and 61.
    const int y = r.y0 + (r.h() - 18) / 2;
    // Three pixels on each side are left to the rim. An options zone is 113 wide, so its face is
    // 107: room for 13 characters of eight pixels, which ADVANCED PLAY fills.
    const Rect face = r.grown(-3);
    centred_text(c, (r.x0 + r.x1) / 2, y, label, col_black, grey_ramp.at(28));
    keep_inside(c, face);
    centred_text(c, (r.x0 + r.x1) / 2, y + 10, sub, col_ink, grey_ramp.at(26));
    keep_inside(c, face);
}

}  // namespace

void paint_tqmain(canvas& c) {
    night_backdrop(c, 11);
    title_text(c, 160, 12, "LIGHT RECALL", 3, gold_ramp, 15, 3);
    centred_text(c, 160, 44, "A GAME OF LIGHTS AND TONES", col_lavender, col_shadow);
    button_plate(c, plate_round(main_menu_zones, 9));
    static constexpr std::string_view labels[] = {"NEW GAME",    "INSTRUCTIONS", "OPTIONS",
                                                  "INFORMATION", "HALL OF FAME", "QUIT"};
    // Labels and zones pair by index, so the two lists must change together: a seventh zone would
    // read past the end of labels.
    for (size_t i = 0; i < main_menu_zones.size(); ++i)
        bevel_button(c, main_menu_zones[i], labels[i]);
    side_lamps(c, 98, 150);
    footer(c, keys_line);
}

void paint_mainquit(canvas& c) {
    night_backdrop(c, 12, 1, 14);
    page_title(c, "QUIT", 8, 3);
    const Rect dialog{40, 44, 280, 166};
    button_plate(c, dialog);
    // button_plate draws its groove four pixels in, so a margin of five keeps the words clear of
    // it.
    const Rect inside = dialog.grown(-5);
    bevel_button(c, mainquit_zones[0], "YES");
    bevel_button(c, mainquit_zones[1], "NO");
    // Each pair of lamps is level with a button: 97 is the middle of YES (91 to 103) and 130 the
    // middle of NO (124 to 136).
    lamp(c, 88, 97, 12, 0);
    lamp(c, 232, 97, 12, 1);
    lamp(c, 88, 130, 12, 2);
    lamp(c, 232, 130, 12, 3);
    centred_text(c, 160, 56, "Leave Light Recall now?", col_white, col_shadow);
    keep_inside(c, inside);
    centred_text(c, 160, 70, "Are you sure?", grey_ramp.at(26), col_shadow);
    centred_text(c, 160, 110, "or", grey_ramp.at(24), col_shadow);
    centred_text(c, 160, 148, "NO goes back to the menu.", grey_ramp.at(26), col_shadow);
    keep_inside(c, inside);
    footer(c, "M: SOUND ON/OFF   B: BOSS KEY");
}

void paint_tqdiff(canvas& c) {
    night_backdrop(c, 13);
    page_title(c, "NEW GAME", 3, 3);
    centred_text(c, 160, 30, "How many lights?", col_lavender, col_shadow);
    button_plate(c, plate_round(new_game_zones, 3));
    static constexpr std::string_view labels[] = {"4 LIGHTS", "6 LIGHTS", "8 LIGHTS", "12 LIGHTS"};
    static constexpr int counts[] = {4, 6, 8, 12};
    for (int i = 0; i < 4; ++i) {
        const Rect& z = new_game_zones[i];
        bevel_button(c, z, "");
        centred_text(c, (z.x0 + z.x1) / 2, z.y0 + 5, labels[i], col_black, grey_ramp.at(28));
        // Seven pixels from dot to dot, whatever the count. Four lights give a span of 21, halved
        // to 10, so the centres run from 150 to 170; twelve give 77 and run from 122 to 198, still
        // inside the zone.
        const int span = 7 * (counts[i] - 1);
        colour_dots(c, 160 - span / 2, 160 + span / 2, z.y0 + 18, 3, counts[i]);
    }
    bevel_button(c, new_game_zones[4], "BACK TO MENU");
    side_lamps(c, 78, 140);
    centred_text(c, 160, 180, "Only the four-light game is ready.", grey_ramp.at(24), col_shadow);
    // The plate ends at row 177 and the notice fills 180 to 187, so the footer goes below its
    // usual 189 to keep a gap; at 191 its eight rows still end on the picture.
    footer(c, keys_line, 191);
}

void paint_tqoptns(canvas& c) {
    night_backdrop(c, 14);
    page_title(c, "OPTIONS", 8, 3);
    button_plate(c, plate_round(options_zones, 5));
    two_line_button(c, options_zones[0], "NORMAL PLAY", "choice at 32");
    two_line_button(c, options_zones[1], "ADVANCED PLAY", "no stop at 32");
    two_line_button(c, options_zones[2], "SOUND", "tones on/off");
    two_line_button(c, options_zones[3], "MAIN MENU", "go back");
    side_lamps(c, 76, 140);
    footer(c, keys_line, 184);
}

namespace {
// Shared body of the normal and advanced pages. OK stands on the first options zone because that
// is where the game takes the click on these pages, so it can't be moved here alone.
void style_page(canvas& c, std::string_view title, std::string_view body, uint32_t seed) {
    night_backdrop(c, seed, 2, 16);
    page_title(c, title, 8, 2);
    centred_text(c, 160, 31, "Click OK or press a key", grey_ramp.at(24), col_shadow);
    bevel_button(c, options_zones[0], "OK", 2);
    // All four lamps share the OK button's middle row, as the panel from row 84 leaves no space
    // for a lower pair. Lights 0 and 2 are on the left, 1 and 3 mirror them on the right.
    lamp(c, 30, 60, 11, 0);
    lamp(c, 289, 60, 11, 1);
    lamp(c, 70, 60, 11, 2);
    lamp(c, 249, 60, 11, 3);
    const Rect panel{16, 84, 304, 196};
    text_panel(c, panel);
    paragraph(c, panel.grown(-6), body, grey_ramp.at(28), col_shadow);
}
}  // namespace

void paint_norm(canvas& c) {
    style_page(c, "NORMAL PLAY",
               "After the turn of 32 steps a picture says the first half is complete. Press a "
               "key, then click GO ON to carry on to 64 steps with the same sequence, or 2ND for "
               "a second half with a fresh sequence of 32 steps.\n\n"
               "PAUSE dims the lights until you press a key.",
               15);
}

void paint_advanced(canvas& c) {
    style_page(c, "ADVANCED PLAY",
               "No half-game picture and no second half: after the turn of 32 steps your "
               "continues start again from none, and play goes straight on to turn 64 with the "
               "same sequence.\n\n"
               "PAUSE does not pause in advanced play.",
               16);
}

void paint_tqsound(canvas& c) {
    night_backdrop(c, 17);
    page_title(c, "SOUND", 10, 3);
    // Set by hand, since the plate must hold words above and below the buttons as well. Less the
    // margin of five it is 150 wide, so 18 characters, the length of the second line, is the
    // limit.
    const Rect plate{80, 46, 240, 168};
    button_plate(c, plate);
    bevel_button(c, sound_zones[0], "ON");
    bevel_button(c, sound_zones[1], "OFF");
    side_lamps(c, 92, 138, 13, 40);
    const Rect inside = plate.grown(-5);
    centred_text(c, 160, 58, "Tones for lights,", col_white, col_shadow);
    keep_inside(c, inside);
    centred_text(c, 160, 70, "buttons and misses", col_white, col_shadow);
    keep_inside(c, inside);
    centred_text(c, 160, 150, "Key M: on or off", grey_ramp.at(26), col_shadow);
    keep_inside(c, inside);
    footer(c, "Q: QUIT   B: BOSS KEY", 184);
}

void paint_tqunavai(canvas& c) {
    night_backdrop(c, 18, 1, 18);
    page_title(c, "NOT AVAILABLE YET", 10, 2);
    // The eight lights of the blinker that runs here, round a plate.
    const Rect plate{40, 40, 280, 150};
    button_plate(c, plate);
    paragraph(c, {56, 56, 264, 112},
              "The boards of six, eight and twelve lights are not ready yet. "
              "Only the four-light game can be played for now.",
              col_white, col_shadow, 11, true);
    // Lights 0 to 7, with centres 25 or 26 pixels apart, so lamps of radius 10 don't touch. They
    // cover rows 116 to 136, between the paragraph's box, which ends at 112, and the plate's
    // groove.
    lamp_row(c, 70, 250, 126, 10, 0, 8);
    footer(c, "Press any key to go back", 170);
    footer(c, "M: SOUND ON/OFF   Q: QUIT   B: BOSS KEY", 186);
}
