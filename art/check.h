// The checker: tells whether a set of picture files keeps the promises the game's code relies
// on, and draws a contact sheet of the set for people to look at.
//
// It checks, for every picture the game reads: that the file is present; the header (PCX
// version 5, run-length coding, 8 bits, one plane of 320 bytes a row, 320 x 200); pixel data
// that codes exactly 64,000 pixels with no run crossing the end of a row, then the marker 12
// and the 768-byte palette; one palette shared by every file, with the lights' unlit colours
// in 220..231 and a light colour 18; light registers used only in the bodies of the lights
// that the screen's blinker uses, one piece per light; on the game picture each light inside
// its zone and colour 18 behind the whole score line; a light plate behind the half-game
// figure; no pixel in the ten hall-of-fame registers 141, 143, ... 159 (their rotation
// outlives the hall of fame) and line colours that stand out from the hall's background; the
// sprite sheets' five cells (drawn, nothing in the rows the game leaves out, no light pixel),
// their frames clear of the lights, and the miss animation leaving the game picture as it
// found it once erased. A scores.dat beside the pictures is checked for ten 30-byte records.
//
// Every failure is one line: "<file>: <place>: <what is wrong>".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "art/layout.h"

// A picture file as the checker reads it.
struct checked_picture {
    std::array<uint8_t, picture_pixels> px{};
    std::array<uint8_t, 768> palette{};  // 8-bit red, green, blue for registers 0..255
};

// Decodes a PCX file's pixels and palette, appending a line to findings for each way in which
// the file breaks the format's promises. Returns nothing when the pixels can't be decoded.
std::optional<checked_picture> read_checked_picture(const std::string& name,
                                                    const std::vector<uint8_t>& bytes,
                                                    std::vector<std::string>& findings);

// The files of a set, by name; a file absent from the map is missing.
using file_set = std::map<std::string, std::vector<uint8_t>>;

// Every failure of the set, in a stable order; empty when the set keeps every promise.
std::vector<std::string> check_picture_set(const file_set& files);

// Reads the picture files (and scores.dat) of dir into a set.
file_set read_picture_dir(const std::string& dir);

// A contact sheet: every picture of the set with its name under it, and previews of the game
// picture with the lights lit and each sprite sheet's frames drawn where the game draws them,
// and of the hall of fame with its lines. False when the PNG can't be written.
bool write_contact_sheet(const file_set& files, const std::string& png_path);
