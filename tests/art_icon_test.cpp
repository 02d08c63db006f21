// The program's icon: the four lights in their places on a dark panel, the first one lit, on a
// transparent ground.
#include <gtest/gtest.h>

#include "art/icon.h"
#include "art/windows_icon.h"

namespace {

struct rgba {
    int r, g, b, a;
};

rgba At(const std::vector<uint8_t>& icon, int size, double x, double y) {
    const size_t i = (static_cast<size_t>(y * size) * size + static_cast<size_t>(x * size)) * 4;
    return {icon[i], icon[i + 1], icon[i + 2], icon[i + 3]};
}

TEST(ArtIcon, ShowsTheFourLightsInTheirPlacesTheFirstLit) {
    for (int size : {16, 32, 128, 512}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = paint_icon(size);
        ASSERT_EQ(icon.size(), static_cast<size_t>(size * size * 4));
        // Sampled below the highlight of each light: its own colour dominates.
        const rgba yellow = At(icon, size, 0.32, 0.40);
        const rgba red = At(icon, size, 0.72, 0.40);
        const rgba blue = At(icon, size, 0.32, 0.80);
        const rgba green = At(icon, size, 0.72, 0.80);
        EXPECT_GT(yellow.r, 200);
        EXPECT_GT(yellow.g, 200);
        EXPECT_LT(yellow.b, 120);
        EXPECT_GT(red.r, 2 * red.g);
        EXPECT_GT(blue.b, 2 * blue.r);
        EXPECT_GT(green.g, 2 * green.r);
        // The lit light outshines the unlit ones.
        EXPECT_GT(yellow.r + yellow.g, red.r + red.g + 100);
        for (const rgba& light : {yellow, red, blue, green}) EXPECT_EQ(light.a, 255);
    }
}

// Outside the rounded panel the icon is transparent, so that it sits on any menu's colour; its
// rounded edge is partly opaque, and the panel itself fully.
TEST(ArtIcon, CornersAreTransparentThePanelOpaque) {
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = paint_icon(size);
        const double last = (size - 1.0) / size;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {last, 0.0}, {0.0, last}, {last, last}})
            EXPECT_EQ(At(icon, size, x, y).a, 0) << x << ", " << y;
        EXPECT_EQ(At(icon, size, 0.5, 0.5).a, 255);
        EXPECT_EQ(At(icon, size, 0.5, 0.1).a, 255);  // near the top, inside the panel
        int partly = 0;
        for (int i = 0; i < size * size; ++i)
            partly += icon[i * 4 + 3] > 0 && icon[i * 4 + 3] < 255;
        EXPECT_GT(partly, 0) << "the rounded edge is not smoothed";
    }
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<size_t>(i));
    return v;
}

// The .ico file Windows reads the program's icon from: a directory of every size, each entry
// pointing at its own 32-bit picture, stored bottom row first, blue first, with its opacity, the
// mask after it; the pictures are the painted icon's.
TEST(ArtIcon, TheWindowsIconHoldsThePaintedIconAtEverySize) {
    const std::vector<uint8_t> ico = windows_icon_file();
    constexpr size_t count = std::size(windows_icon_sizes);
    ASSERT_GE(ico.size(), 6 + 16 * count);
    EXPECT_EQ(Le(ico, 0, 2), 0u);
    EXPECT_EQ(Le(ico, 2, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(Le(ico, 4, 2), count);
    size_t end = 6 + 16 * count;
    for (size_t e = 0; e < count; ++e) {
        const int size = windows_icon_sizes[e];
        SCOPED_TRACE(size);
        const size_t entry = 6 + 16 * e;
        EXPECT_EQ(ico[entry], size == 256 ? 0 : size);
        EXPECT_EQ(ico[entry + 1], size == 256 ? 0 : size);
        EXPECT_EQ(Le(ico, entry + 6, 2), 32u);
        const uint32_t bytes = Le(ico, entry + 8, 4);
        const uint32_t at = Le(ico, entry + 12, 4);
        EXPECT_EQ(at, end) << "each picture right after the one before";
        const size_t mask_row = (static_cast<size_t>(size) + 31) / 32 * 4;
        ASSERT_EQ(bytes, 40 + size * size * 4 + mask_row * size);
        end = at + bytes;
        ASSERT_LE(end, ico.size());
        EXPECT_EQ(Le(ico, at, 4), 40u);
        EXPECT_EQ(static_cast<int>(Le(ico, at + 4, 4)), size);
        EXPECT_EQ(static_cast<int>(Le(ico, at + 8, 4)), size * 2) << "the mask counted in";
        EXPECT_EQ(Le(ico, at + 14, 2), 32u);
        // The top left pixel of each light's sampling place: the bitmap's row size - 1 - y.
        const std::vector<uint8_t> painted = paint_icon(size);
        for (auto [x, y] : {std::pair{0.32, 0.40}, {0.72, 0.80}, {0.0, 0.0}}) {
            const int px = static_cast<int>(x * size);
            const int py = static_cast<int>(y * size);
            const size_t from = (static_cast<size_t>(py) * size + px) * 4;
            const size_t to = at + 40 + (static_cast<size_t>(size - 1 - py) * size + px) * 4;
            EXPECT_EQ(ico[to], painted[from + 2]) << "blue at " << x << ", " << y;
            EXPECT_EQ(ico[to + 1], painted[from + 1]);
            EXPECT_EQ(ico[to + 2], painted[from]) << "red at " << x << ", " << y;
            EXPECT_EQ(ico[to + 3], painted[from + 3]) << "opacity at " << x << ", " << y;
        }
    }
    EXPECT_EQ(end, ico.size());
}

}  // namespace
