/*
 * Turns a picture and its palette into the bytes of a PCX file, and writes byte blocks to disk.
 * pcx_encode lays down the header, has pcx_encode_row append each row, then adds the palette;
 * write_file is independent of the format.
 */
#include "art/pcx_write.h"

#include <cstdio>

#include "art/layout.h"

namespace {
// Low byte first: 319 is stored as 63, 1. The two bytes must already exist in out.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

void pcx_encode_row(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < row.size()) {
        const uint8_t v = row[i];
        size_t n = 1;
        while (i + n < row.size() && row[i + n] == v && n < 63) ++n;
        // The row 5, 5, 5, 200 becomes 195, 5, 193, 200. With runs held to 63 the count byte is at
        // most 255.
        if (n == 1 && v < 192) {
            out.push_back(v);
        } else {
            out.push_back(static_cast<uint8_t>(192 + n));
            out.push_back(v);
        }
        i += n;
    }
}

std::vector<uint8_t> pcx_encode(std::span<const uint8_t> pixels, const palette_table& palette) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: 256-colour palette at the end
    out[2] = 1;   // run-length coded
    out[3] = 8;   // bits per pixel
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, picture_width - 1);
    put16(out, 10, picture_height - 1);
    put16(out, 12, picture_width);   // horizontal resolution, as picture tools write it
    put16(out, 14, picture_height);  // vertical resolution
    out[65] = 1;                     // one colour plane
    put16(out, 66, picture_width);   // bytes per row
    put16(out, 68, 1);               // colour palette
    for (int y = 0; y < picture_height; ++y)
        pcx_encode_row(pixels.subspan(size_t(y) * picture_width, picture_width), out);
    out.push_back(12);
    for (const rgb6& c : palette) {
        out.push_back(component8(c.r));
        out.push_back(component8(c.g));
        out.push_back(component8(c.b));
    }
    return out;
}

bool write_file(const std::string& path, std::span<const uint8_t> bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; buffered
    // data may also fail only at this point.
    return std::fclose(f) == 0 && ok;
}
