// A small PNG writer: 8-bit RGB pictures, no filtering, one zlib stream.
#pragma once

#include <cstdint>
#include <string>

// Writes a width x height picture of rgb (width * height * 3 bytes, rows from the top, red
// first) to path. Returns false when the arguments are unusable or the file cannot be written.
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb);
