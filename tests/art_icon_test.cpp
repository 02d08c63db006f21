// The program's icon: the four lights in their places on a dark panel, the first one lit.
#include <gtest/gtest.h>

#include "art/icon.h"

namespace {

struct rgb {
    int r, g, b;
};

rgb At(const std::vector<uint8_t>& icon, int size, double x, double y) {
    const size_t i = (static_cast<size_t>(y * size) * size + static_cast<size_t>(x * size)) * 3;
    return {icon[i], icon[i + 1], icon[i + 2]};
}

TEST(ArtIcon, ShowsTheFourLightsInTheirPlacesTheFirstLit) {
    for (int size : {32, 128}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = paint_icon(size);
        ASSERT_EQ(icon.size(), static_cast<size_t>(size * size * 3));
        // Sampled below the highlight of each light: its own colour dominates.
        const rgb yellow = At(icon, size, 0.32, 0.40);
        const rgb red = At(icon, size, 0.72, 0.40);
        const rgb blue = At(icon, size, 0.32, 0.80);
        const rgb green = At(icon, size, 0.72, 0.80);
        EXPECT_GT(yellow.r, 200);
        EXPECT_GT(yellow.g, 200);
        EXPECT_LT(yellow.b, 120);
        EXPECT_GT(red.r, 2 * red.g);
        EXPECT_GT(blue.b, 2 * blue.r);
        EXPECT_GT(green.g, 2 * green.r);
        // The lit light outshines the unlit ones; the corners are the dark background.
        EXPECT_GT(yellow.r + yellow.g, red.r + red.g + 100);
        const rgb corner = At(icon, size, 0.0, 0.0);
        EXPECT_LT(corner.r + corner.g + corner.b, 120);
    }
}

}  // namespace
