// The painted picture set keeps every promise, and the checker names the file and the place
// of each broken one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "art/check.h"
#include "art/pcx_write.h"
#include "art/pictures.h"

namespace fs = std::filesystem;

namespace {

// Paints the picture set and runs check_picture_set over it, first as painted and then with one
// thing broken at a time. Painted() builds the set on its first call and hands out the same const
// object afterwards, so a test that alters files works on its own copy. Damage goes in either as
// raw bytes at header or palette offsets, or through Repaint, which decodes, alters pixels and
// codes again. The findings are plain lines of text, and the tests look for the file name and the
// place in them.
const file_set& Painted() {
    static const file_set files = [] {
        std::vector<std::string> problems;
        file_set f = paint_files(problems);
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return f;
    }();
    return files;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// Decodes a file of the set, lets change() alter its picture, and codes it again.
void Repaint(file_set& files, const std::string& name,
             const std::function<void(checked_picture&)>& change) {
    std::vector<std::string> ignored;
    auto p = read_checked_picture(name, files.at(name), ignored);
    // ASSERT_TRUE leaves Repaint alone, not the calling test; change() is then not called and the
    // file stays as it was.
    ASSERT_TRUE(p.has_value()) << name;
    change(*p);
    palette_table palette{};
    // The decoded palette holds 8-bit components and pcx_encode takes 6-bit ones. Dropping the two
    // low bits undoes component8 exactly (130 >> 2 is 32, which widens to 130 again), so
    // repainting a picture leaves its palette alone and brings no palette finding of its own.
    for (int r = 0; r < 256; ++r)
        palette[r] = {uint8_t(p->palette[3 * r] >> 2), uint8_t(p->palette[3 * r + 1] >> 2),
                      uint8_t(p->palette[3 * r + 2] >> 2)};
    files[name] = pcx_encode(p->px, palette);
}

// There is no range check, so x must stay below 320 and y below 200. Put(p, 5, 5, c) writes index
// 5 * 320 + 5 = 1605.
void Put(checked_picture& p, int x, int y, uint8_t c) { p.px[y * picture_width + x] = c; }

// Changes palette register r to rgb (8-bit) in every picture of the set.
void Recolour_Everywhere(file_set& files, int r, std::array<uint8_t, 3> rgb) {
    // Pictures must agree on their palette, so a colour changed in one file would be reported as a
    // difference between files; changing it everywhere leaves the colour itself as the thing to
    // find.
    for (const picture_info& info : pictures) {
        auto& b = files.at(std::string(info.file));
        // The palette is the last 768 bytes of a file, three per register: register 159 starts 768
        // - 477 = 291 bytes before the end. The bytes are overwritten in place, so the coded
        // pixels are untouched.
        std::copy(rgb.begin(), rgb.end(), b.end() - 768 + 3 * r);
    }
}

TEST(ArtCheck, PaintedSetKeepsEveryPromise) {
    const file_set& files = Painted();
    for (const picture_info& info : pictures)
        EXPECT_TRUE(files.count(std::string(info.file))) << info.file;
    EXPECT_TRUE(files.count(std::string(scores_file)));
    const auto failures = check_picture_set(files);
    EXPECT_TRUE(failures.empty()) << Joined(failures);
}

// Guards against painting that depends on leftover state or chance: a second run must match the
// first in file names and in every byte.
TEST(ArtCheck, PaintingTwiceGivesTheSameBytes) {
    std::vector<std::string> problems;
    EXPECT_TRUE(paint_files(problems) == Painted());
}

TEST(ArtCheck, ReadsTheSetFromAFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("lightrecall-art-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& [name, bytes] : Painted()) {
        if (name == "hg2.pcx") continue;  // left out: the checker must miss it
        ASSERT_TRUE(write_file((dir / name).string(), bytes));
    }
    // The set is in memory before the folder is removed, so the comparisons below can fail without
    // leaving files behind.
    const file_set read = read_picture_dir(dir.string());
    fs::remove_all(dir);
    file_set expected = Painted();
    expected.erase("hg2.pcx");
    EXPECT_TRUE(read == expected);
    // The whole list is compared, so a missing sprite sheet must give this one line and no
    // follow-on findings from the animation checks that use it.
    EXPECT_EQ(check_picture_set(read), std::vector<std::string>{"hg2.pcx: file: missing"});
}

// One way to spoil the set. The parts in expected are searched for separately, so a finding can be
// matched around a number that depends on the painting. The list must not be empty: no parts would
// match any finding, and the failure message prints the first.
struct broken_case {
    const char* what;
    std::function<void(file_set&)> breaks;
    std::vector<std::string> expected;  // all in one line of the findings
};

TEST(ArtCheck, BrokenSetsAreReportedByFileAndPlace) {
    const broken_case cases[] = {
        {"a picture one column narrower",
         [](file_set& f) { f.at("tqmain.pcx")[8] = 318 & 0xFF; },
         {"tqmain.pcx: header offset 8 (Xmax): 318, expected 319"}},
        {"rows of the wrong length",
         [](file_set& f) { f.at("tqoptns.pcx")[66] = 0x3F; },
         {"tqoptns.pcx: header offset 66 (bytes per line): 319, expected 320"}},
        {"pixel data cut short",
         [](file_set& f) {
             auto& b = f.at("tqinst3.pcx");
             // Takes 4,000 bytes out of the middle of the coded pixels. The 128-byte header stays,
             // and so do the marker and palette as long as the file is longer than 6,769 bytes,
             // which leaves the pixel data as the broken part.
             b.erase(b.begin() + 2000, b.begin() + 6000);
         },
         {"tqinst3.pcx: pixel data: ends after", "of the 64000 pixels"}},
        {"no palette marker",
         [](file_set& f) {
             auto& b = f.at("tqsound.pcx");
             // The marker is the single byte just before the 768 palette bytes.
             b[b.size() - 769] = 0;
         },
         {"tqsound.pcx: offset ", ": palette marker 0, expected 12"}},
        {"a different palette in one file",
         [](file_set& f) {
             auto& b = f.at("norm.pcx");
             // Flipping a bit changes the red of register 37 whatever its value is, where a fixed
             // value might happen to equal the old one.
             b[b.size() - 768 + 3 * 37] ^= 0x40;
         },
         {"norm.pcx: palette register 37: ", "the other pictures have"}},
        {"a light register outside its light",
         [](file_set& f) {
             // Light n is drawn in register 220 + n, so 221 belongs to light 1.
             Repaint(f, "tqmain.pcx", [](checked_picture& p) { Put(p, 5, 5, 221); });
         },
         {"tqmain.pcx: (5, 5): register 221 (light 1) used outside the light's body"}},
        {"a light the screen's blinker never lights",
         [](file_set& f) {
             // Four blinking lights use registers 220 to 223; 226 would be light 6.
             Repaint(f, "tqdiff.pcx", [](checked_picture& p) { Put(p, 5, 5, 226); });
         },
         {"tqdiff.pcx: (5, 5): register 226 (light 6) used, but only 4 lights blink"}},
        {"a light of the blinker missing",
         [](file_set& f) {
             Repaint(f, "tqordr2.pcx", [](checked_picture& p) {
                 // Replaces light 5's register throughout the picture, so no pixel of that light
                 // is left.
                 std::replace(p.px.begin(), p.px.end(), uint8_t(225), uint8_t(0));
             });
         },
         {"tqordr2.pcx: light 5: missing"}},
        {"a light reaching out of its zone on the game picture",
         [](file_set& f) {
             Repaint(f, "tqbkgd.pcx", [](checked_picture& p) {
                 // The stroke starts inside the zone and its last pixels, at x 115 to 117, lie
                 // past the right edge at 114.
                 for (int x = 100; x < 118; ++x) Put(p, x, 30, 220);
             });
         },
         {"tqbkgd.pcx: light 0 ", "outside its zone (54, 10)-(114, 62)"}},
        {"the wrong colour behind the score line",
         [](file_set& f) {
             Repaint(f, "tqbkgd.pcx", [](checked_picture& p) { Put(p, 100, 185, 17); });
         },
         {"tqbkgd.pcx: score line (67, 182)-(163, 190): 1 pixels not colour 18, the first at "
          "(100, 185)"}},
        {"a mark on the half-game plate",
         [](file_set& f) {
             Repaint(f, "halfgame.pcx", [](checked_picture& p) { Put(p, 150, 180, 0); });
         },
         {"halfgame.pcx: continues figure (67, 176)-(155, 184): not one plain colour"}},
        {"a hall-of-fame line colour on the hall of fame",
         [](file_set& f) {
             Repaint(f, "lumofame.pcx", [](checked_picture& p) { Put(p, 150, 100, 147); });
         },
         {"lumofame.pcx: (150, 100): register 147 is a hall-of-fame line colour"}},
        {"a line colour that does not stand out",
         [](file_set& f) {
             Recolour_Everywhere(f, 159, {8, 8, 40});
         },
         {"lumofame.pcx: palette register 159: line colour (8, 8, 40) is too close"}},
        {"two line colours alike",
         [](file_set& f) {
             const auto& b = f.at("tqmain.pcx");
             const size_t at = b.size() - 768 + 3 * 141;
             // The three bytes of register 141 are copied into the argument before the call, so
             // writing through the same files cannot disturb them.
             Recolour_Everywhere(f, 143, {b[at], b[at + 1], b[at + 2]});
         },
         {"palette register 143: the same colour as register 141"}},
        {"a light that is not dark when the palette loads",
         [](file_set& f) {
             Recolour_Everywhere(f, 221, {0, 0, 0});
         },
         {"tqbkgd.pcx: palette register 221: (0, 0, 0) is not light 1's unlit colour"}},
        {"a dark colour 18",
         [](file_set& f) {
             Recolour_Everywhere(f, 18, {20, 20, 20});
         },
         {"tqbkgd.pcx: palette register 18: (20, 20, 20) is too dark for black text"}},
        {"a sheet cell drawn in the rows the game leaves out",
         [](file_set& f) {
             // Cells start 25 pixels apart from x 1, so cell 2 starts at 2 * 25 + 1 = 51. Row 21
             // of the picture is row 20 of the cell, within the 18 to 23 that must stay empty.
             Repaint(f, "continue.pcx", [](checked_picture& p) { Put(p, 54, 21, 5); });
         },
         {"continue.pcx: cell 2 (51, 1)-(75, 25): 1 pixels in rows 18 to 23"}},
        {"an empty sheet cell",
         [](file_set& f) {
             Repaint(f, "hg2.pcx", [](checked_picture& p) {
                 // Clears the full 24 by 24 pixels of cell 4, which starts at x 4 * 25 + 1 = 101;
                 // colour 0 counts as empty.
                 for (int y = 1; y < 25; ++y)
                     for (int x = 101; x < 125; ++x) Put(p, x, y, 0);
             });
         },
         {"hg2.pcx: cell 4 (101, 1)-(125, 25): empty"}},
        {"a light colour in a sprite",
         [](file_set& f) { Repaint(f, "hg2.pcx", [](checked_picture& p) { Put(p, 10, 9, 220); }); },
         {"hg2.pcx: (10, 9): register 220 (light 0) used, but only 0 lights"}},
        {"a miss frame reaching under the last one",
         [](file_set& f) {
             // Column 21 of the cell that starts at x 76.
             Repaint(f, "continue.pcx", [](checked_picture& p) { Put(p, 76 + 21, 6, 5); });
         },
         {"continue.pcx: first-half miss animation (48, 67)-(152, 85): once erased it leaves"}},
        {"a game picture that the miss animation cannot put back",
         [](file_set& f) {
             // The spoilt file is the game picture, but the finding is filed under the sheet whose
             // animation runs over that spot.
             Repaint(f, "tqbkgd.pcx", [](checked_picture& p) { Put(p, 60, 70, 40); });
         },
         {"continue.pcx: first-half miss animation", "the first at (60, 70)"}},
        {"a sprite frame over a light",
         [](file_set& f) {
             Repaint(f, "tqbkgd.pcx", [](checked_picture& p) {
                 // The column starts 17 pixels right of and 15 below the frame's corner at (83,
                 // 65), so its upper part falls under the frame.
                 for (int y = 80; y < 100; ++y) Put(p, 100, y, 222);
             });
         },
         {"hg2.pcx: second-half animation, frame 1 at (83, 65): covers a light of tqbkgd.pcx"}},
        {"a missing file",
         [](file_set& f) { f.erase("tqordr6.pcx"); },
         {"tqordr6.pcx: file: missing"}},
        {"a hall-of-fame record with a letter for a number",
         [](file_set& f) { f.at("scores.dat")[26] = 'x'; },
         {"scores.dat: record 0, byte 26: value 120 is not a digit"}},
    };
    for (const broken_case& c : cases) {
        // A fresh copy for each case keeps one break from showing up in the next.
        file_set files = Painted();
        c.breaks(files);
        const auto failures = check_picture_set(files);
        // One break may bring several findings, so others are allowed; the parts must all stand in
        // the same line, though, or a file name from one finding could pair with a place from
        // another.
        const bool found =
            std::any_of(failures.begin(), failures.end(), [&](const std::string& line) {
                return std::all_of(
                    c.expected.begin(), c.expected.end(),
                    [&](const std::string& part) { return line.find(part) != std::string::npos; });
            });
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected.front() << "\" in\n"
                           << Joined(failures);
    }
}

TEST(ArtCheck, RunsAcrossTheEndOfARowAreReported) {
    // The same pixels coded as one stream, runs running on from row to row.
    file_set files = Painted();
    std::vector<std::string> ignored;
    const auto p = read_checked_picture("tqinst4.pcx", files.at("tqinst4.pcx"), ignored);
    ASSERT_TRUE(p.has_value());
    const auto& old = files.at("tqinst4.pcx");
    std::vector<uint8_t> b(old.begin(), old.begin() + 128);
    // pcx_encode_row takes a sequence of any length, so given the whole picture it knows of no row
    // ends and lets runs pass over them.
    pcx_encode_row(p->px, b);
    b.insert(b.end(), old.end() - 769, old.end());
    // old refers to this very entry, so the new bytes must be complete before they are stored.
    files["tqinst4.pcx"] = b;
    const auto failures = check_picture_set(files);
    // Exactly one finding: the stream still decodes to the full picture, and crossing rows is its
    // one fault. The assertion also makes failures[0] below valid.
    ASSERT_EQ(failures.size(), 1u) << Joined(failures);
    EXPECT_NE(failures[0].find("tqinst4.pcx: row "), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("a run crosses the end of the row"), std::string::npos);
}

}  // namespace
