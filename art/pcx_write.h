// The project's own PCX encoder for 320 x 200 pictures of 256 colours.
//
// The file is a 128-byte header (manufacturer 10, version 5, run-length coding, 8 bits per
// pixel, window 0,0-319,199, one plane of 320 bytes a row), the run-length coded rows, the
// marker 12 and the 768-byte palette in 8-bit components. Runs never cross the end of a row
// and are never longer than 63; a pixel of 192 or more is always written as a run, since a
// lone byte of 192 or more would be read as a run count.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "art/palette.h"

// A 6-bit component as an 8-bit one, the top bits repeated below: 63 becomes 255, 0 stays 0.
constexpr uint8_t component8(uint8_t v6) { return static_cast<uint8_t>(v6 << 2 | v6 >> 4); }

// Run-length codes one row of pixels, appending to out.
void pcx_encode_row(std::span<const uint8_t> row, std::vector<uint8_t>& out);

// The whole file for 64,000 pixels (rows of 320 from the top) and a palette.
std::vector<uint8_t> pcx_encode(std::span<const uint8_t> pixels, const palette_table& palette);

// Writes bytes to path; false when the file cannot be written.
bool write_file(const std::string& path, std::span<const uint8_t> bytes);
