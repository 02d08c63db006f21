/*
 * Paints an arrow held as rows of characters into a 320 x 200 picture, clipping it pixel by pixel;
 * '.' cells leave the picture as it was.
 */
#include "machine/common/pointer_arrow.h"

#include <array>

namespace {

// The arrow, row by row: '#' outline, 'o' fill, '.' clear. The tip is the top left pixel.
constexpr std::array<const char*, pointer_arrow_h> arrow = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....####..",
};

}  // namespace

void draw_pointer(std::span<uint32_t> rgb, int driver_x, int driver_y) {
    // The writes below index a full picture, so a span of fewer than 64,000 pixels is left
    // untouched.
    if (rgb.size() < 320 * 200) return;
    // Two driver columns make one pixel: 639 gives 319, where only the arrow's first column still
    // fits.
    const int left = driver_x / 2;
    for (int row = 0; row < pointer_arrow_h; ++row) {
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
