#include "art/windows_icon.h"

#include <cstddef>

#include "art/icon.h"

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr uint32_t icon_dir_bytes = 6;
constexpr uint32_t icon_entry_bytes = 16;
constexpr uint32_t bitmap_header_bytes = 40;

// One picture as an icon's DIB: the bitmap header (its height twice the picture's, the mask
// counted in), the pixels bottom row first as blue, green, red, opacity, then the AND mask of one
// bit a pixel, rows padded to 32 bits, all clear: the opacity alone says what shows.
std::vector<uint8_t> icon_bitmap(int size) {
    const std::vector<uint8_t> rgba = paint_icon(size);
    const auto n = static_cast<uint32_t>(size);
    const uint32_t mask_row = (n + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, bitmap_header_bytes);
    put32(out, n);
    put32(out, n * 2);
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, 0);   // not compressed
    put32(out, n * n * 4 + mask_row * n);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    out.insert(out.end(), static_cast<size_t>(mask_row) * n, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> windows_icon_file() {
    std::vector<std::vector<uint8_t>> bitmaps;
    for (int size : windows_icon_sizes) bitmaps.push_back(icon_bitmap(size));
    const auto count = static_cast<uint32_t>(bitmaps.size());
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, count);
    uint32_t offset = icon_dir_bytes + icon_entry_bytes * count;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const int size = windows_icon_sizes[i];
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));  // 0 stands for 256
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits a pixel
        put32(out, static_cast<uint32_t>(bitmaps[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(bitmaps[i].size());
    }
    for (const std::vector<uint8_t>& b : bitmaps) out.insert(out.end(), b.begin(), b.end());
    return out;
}
