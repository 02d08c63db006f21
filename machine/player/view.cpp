#include "machine/player/view.h"

#include <algorithm>
#include <array>

view_rect letterbox(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compare width : height with 4 : 3 in integers.
    if (int64_t{width} * 3 > int64_t{height} * 4) {
        const int w = static_cast<int>(int64_t{height} * 4 / 3);
        return {(width - w) / 2, 0, w, height};
    }
    const int h = static_cast<int>(int64_t{width} * 3 / 4);
    return {0, (height - h) / 2, width, h};
}

driver_point window_to_driver(int wx, int wy, int width, int height) {
    const view_rect r = letterbox(width, height);
    // Each window pixel is taken at its centre, so the picture's first and last window pixels
    // map to its first and last driver positions.
    auto scale = [](int offset, int extent, int range) {
        const int64_t v = (int64_t{offset} * 2 + 1) * range / (int64_t{extent} * 2);
        return static_cast<int>(std::clamp<int64_t>(v, 0, range - 1));
    };
    return {scale(wx - r.x, r.w, 640), scale(wy - r.y, r.h, 200)};
}

namespace {

// The arrow, row by row: '#' outline, 'o' fill, '.' clear. The tip is the top left pixel.
constexpr std::array<const char*, 16> arrow = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....####..",
};

}  // namespace

void draw_pointer(std::span<uint32_t> rgb, int driver_x, int driver_y) {
    if (rgb.size() < 320 * 200) return;
    const int left = driver_x / 2;
    for (int row = 0; row < static_cast<int>(arrow.size()); ++row) {
        const int py = driver_y + row;
        if (py < 0 || py >= 200) continue;
        for (int col = 0; arrow[row][col] != '\0'; ++col) {
            const int px = left + col;
            if (px < 0 || px >= 320) continue;
            const char c = arrow[row][col];
            if (c == '#') rgb[py * 320 + px] = 0x000000;
            if (c == 'o') rgb[py * 320 + px] = 0xFFFFFF;
        }
    }
}
