// The program's icon: the four lights in their places on a dark panel, the first one lit, on a
// transparent ground.
#include <gtest/gtest.h>

#include "art/icon.h"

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

}  // namespace
