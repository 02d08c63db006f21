// A small PNG writer, and its reader: 8-bit RGB pictures (written also with transparency), no
// filtering, one zlib stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a width x height picture of rgb (width * height * 3 bytes, rows from the top, red
// first) to path. Returns false when the arguments are unusable or the file cannot be written.
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb);

// The same for a picture with transparency: rgba has 4 bytes a pixel, the last its opacity.
bool write_png_rgba(const std::string& path, int width, int height, const uint8_t* rgba);

// Reads a picture as write_png_rgb writes it (8-bit RGB, rows unfiltered, not interlaced) into
// rgb, checking the signature, every chunk's CRC and the size. Returns false for any other file.
bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);
