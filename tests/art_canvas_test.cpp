// The painter's own guards: the layout faults a canvas records (the painter writes no picture
// that has any), and the buttons of every screen standing exactly on their hot zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/pictures.h"

namespace {

// Puts one problem on each line, for the failure messages below.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(ArtCanvas, LayoutFaultsAreRecorded) {
    struct fault_case {
        const char* what;
        std::function<void(canvas&)> paint;
        const char* expected;  // part of a recorded problem; empty: no problem at all
    };
    // Letters are 8 x 8 at scale 1 and right and bottom bounds are exclusive. "OK" at row 192 ends
    // at 200 and just fits, "WIDE" at column 300 would end at 332, and "LOW" at row 195 would end
    // at 203.
    const fault_case cases[] = {
        {"text inside the picture", [](canvas& c) { text(c, 0, 192, "OK", col_white); }, ""},
        {"text running off the right edge", [](canvas& c) { text(c, 300, 10, "WIDE", col_white); },
         "drawing off the canvas at"},
        {"text running off the bottom edge", [](canvas& c) { text(c, 10, 195, "LOW", col_white); },
         "drawing off the canvas at"},
        {"a text over another",
         [](canvas& c) {
             // Five letters from column 10 end at 50, which gives the rectangle in the expected
             // message; the second text starts inside it at (30, 14).
             text(c, 10, 10, "FIRST", col_white);
             text(c, 30, 14, "SECOND", col_white);
         },
         "overlaps text at (10, 10)-(50, 18)"},
        {"texts side by side",
         [](canvas& c) {
             // Four letters end at column 42, exactly where the next text begins: touching is not
             // overlapping.
             text(c, 10, 10, "LEFT", col_white);
             text(c, 42, 10, "RIGHT", col_white);
         },
         ""},
        {"a fill over text",
         [](canvas& c) {
             // The text must come first, since the fault is painting over letters already
             // recorded.
             text(c, 10, 10, "INK", col_white);
             fill_rect(c, {0, 0, 60, 30}, col_black);
         },
         "drawing over text at"},
        {"a shadow under its own letters",
         [](canvas& c) { shadow_text(c, 10, 10, "SHADE", col_white, col_shadow, 2); }, ""},
        {"a paragraph too long for its box",
         [](canvas& c) {
             // The box is 80 pixels wide, ten letters a line, so the words break into four lines;
             // its 20 rows have room for two at most.
             paragraph(c, {10, 10, 90, 30}, "one two three four five six seven", col_white,
                       col_shadow);
         },
         "paragraph does not fit its box (10, 10)-(90, 30)"},
        {"a word wider than its box",
         [](canvas& c) {
             // Eleven letters need 88 pixels and the box has 40. Its height is ample, so only the
             // width can cause the problem.
             paragraph(c, {10, 10, 50, 60}, "UNBREAKABLE", col_white, col_shadow);
         },
         "paragraph does not fit its box"},
        {"a label too long for its button",
         [](canvas& c) {
             // Twelve letters take 96 pixels on a button 40 wide.
             bevel_button(c, {10, 10, 50, 22}, "FAR TOO LONG");
         },
         "label \"FAR TOO LONG\" does not fit the button at (10, 10)-(50, 22)"},
        {"a label that just fits its button",
         [](canvas& c) {
             // The passing side of the limit: five letters take 40 of the 44 pixels.
             bevel_button(c, {10, 10, 54, 29}, "GO ON");
         },
         ""},
        {"text leaving its plate",
         [](canvas& c) {
             // The text ends at column 66, beyond the plate's 40, while its rows 10 to 18 stay
             // within 8 to 20, so only the right side is at fault.
             text(c, 10, 10, "OUTSIDE", col_white);
             keep_inside(c, {8, 8, 40, 20});
         },
         "runs out of (8, 8)-(40, 20)"},
        {"a character the font has no glyph for",
         [](canvas& c) { text(c, 10, 10, "\xC9", col_white); }, "has no glyph"},
        {"a text scale the game never uses",
         [](canvas& c) { text(c, 10, 10, "BIG", col_white, 4); }, "text scale 4 is not 1..3"},
    };
    // Each case gets a fresh canvas, so neither recorded texts nor problems carry over to the
    // next.
    for (const fault_case& fc : cases) {
        canvas c;
        fc.paint(c);
        // A case without an expected message requires an empty list, so a problem of any kind
        // fails it.
        if (*fc.expected == '\0') {
            EXPECT_TRUE(c.problems.empty()) << fc.what << ":\n" << Joined(c.problems);
            continue;
        }
        // One matching problem is enough; a faulty layout may record others beside it.
        const bool found = std::any_of(c.problems.begin(), c.problems.end(), [&](auto& p) {
            return p.find(fc.expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << fc.what << ": expected \"" << fc.expected << "\" in\n"
                           << Joined(c.problems);
    }
}

// Every zone of a screen is a button whose dark outline runs round the zone's rectangle: its
// edges (away from the rounded corners of the light pads) are all in the outline colour.
TEST(ArtCanvas, EveryHotZoneIsAButtonOnItsRectangle) {
    struct screen_case {
        picture_painter paint;
        const char* file;
        std::span<const Rect> zones;
    };
    // The two style pages are checked against the first options zone alone, because Style_Page
    // answers no other zone there.
    const screen_case screens[] = {
        {paint_tqmain, "tqmain.pcx", main_menu_zones},
        {paint_tqdiff, "tqdiff.pcx", new_game_zones},
        {paint_tqoptns, "tqoptns.pcx", options_zones},
        {paint_norm, "norm.pcx", std::span(options_zones).first(1)},
        {paint_advanced, "advanced.pcx", std::span(options_zones).first(1)},
        {paint_tqsound, "tqsound.pcx", sound_zones},
        {paint_mainquit, "mainquit.pcx", mainquit_zones},
        {paint_tqbkgd, "tqbkgd.pcx", game_zones},
    };
    // Pixels skipped at both ends of each side, so that rounded corners do not count as gaps. A
    // side of ten pixels or fewer has nothing left to compare.
    constexpr int corner = 5;
    for (const screen_case& s : screens) {
        canvas c;
        s.paint(c);
        for (size_t z = 0; z < s.zones.size(); ++z) {
            const Rect& r = s.zones[z];
            // Counts the wrong pixels of one zone, so a broken outline gives one failure per zone,
            // not one per pixel.
            int off = 0;
            // Top and bottom edges. The far bounds are exclusive, so the last row is y1 - 1; a
            // zone from column 10 to 50 is compared at columns 15 to 44.
            for (int x = r.x0 + corner; x < r.x1 - corner; ++x)
                off += (c.at(x, r.y0) != col_shadow) + (c.at(x, r.y1 - 1) != col_shadow);
            // Left and right edges in the same way, with x1 - 1 as the last column.
            for (int y = r.y0 + corner; y < r.y1 - corner; ++y)
                off += (c.at(r.x0, y) != col_shadow) + (c.at(r.x1 - 1, y) != col_shadow);
            EXPECT_EQ(off, 0) << s.file << " zone " << z << " (" << r.x0 << ", " << r.y0 << ")-("
                              << r.x1 << ", " << r.y1 << ")";
        }
    }
}

}  // namespace
