// The picture scaled to the window in one sharp pass.
#include "machine/player/scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture whose every pixel tells where it is: red the column / 2, green the row, blue 0x5A.
std::vector<uint32_t> Where_Picture() {
    // Row-major, 320 pixels to a row: the pixel at column x, row y is at y * 320 + x.
    std::vector<uint32_t> p(320 * 200);
    // The last column, 319, does not fit in eight bits, so red holds half of it; the bottom right
    // pixel is 0x9FC75A (159, 199, 0x5A). Columns 2k and 2k + 1 therefore share one red.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[y * 320 + x] = uint32_t(x / 2) << 16 | uint32_t(y) << 8 | 0x5A;
    return p;
}

// Checks the steps of one axis alone, without pixels: there is one step per output pixel, where
// from is the picture pixel shown and a nonzero mix blends in the one after it.
TEST(Scale, StepsCoverThePictureInOrderMixingOnlyAtEdges) {
    struct size_case {
        int in, out;
        bool whole;  // out a whole multiple of in
    } cases[] = {{320, 320, true},   {320, 960, true}, {200, 720, false}, {200, 1080, false},
                 {320, 1000, false}, {200, 200, true}, {320, 1440, false}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        const std::vector<scale_step> steps = scale_steps(c.in, c.out);
        ASSERT_EQ(steps.size(), static_cast<size_t>(c.out));
        EXPECT_EQ(steps.front().from, 0);
        EXPECT_EQ(steps.front().mix, 0);
        EXPECT_EQ(steps.back().from, c.in - 1) << "the last output pixel is the last picture pixel";
        EXPECT_EQ(steps.back().mix, 0);
        int mixed = 0;
        // Starts at 1 because each step is compared with the one before it; step 0 is pinned by
        // the checks on front above.
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i].from, steps[i - 1].from);
            // With from rising by 0 or 1 and the ends fixed at 0 and in - 1, every picture pixel
            // must turn up at least once.
            EXPECT_LE(steps[i].from, steps[i - 1].from + 1) << "no picture pixel is skipped";
            EXPECT_LT(steps[i].mix, 256);
            if (steps[i].mix != 0) {
                ++mixed;
                // A mixed pixel is followed by one of the next picture pixel alone.
                ASSERT_LT(i + 1, steps.size());
                // A mix may only close a picture pixel's run of output pixels, so the next one
                // starts the new picture pixel unmixed.
                EXPECT_EQ(steps[i + 1].from, steps[i].from + 1);
                EXPECT_EQ(steps[i + 1].mix, 0);
            }
        }
        if (c.whole) {
            // At 320 to 960 each picture pixel covers exactly three output pixels, so no edge
            // falls inside one.
            EXPECT_EQ(mixed, 0);
        } else {
            // At 200 to 720 a picture pixel is 3.6 output pixels high, so its first edge falls
            // inside output pixel 3.
            EXPECT_GT(mixed, 0);
        }
        // A row of in pixels has in - 1 inner edges: 319 for 320 columns.
        EXPECT_LT(mixed, c.in) << "at most one mixed pixel per edge";
    }
}

TEST(Scale, PicturePixelsKeepTheirColourAndMixesLieBetweenNeighbours) {
    const std::vector<uint32_t> picture = Where_Picture();
    // One scaler serves all the sizes in turn, so anything wrongly carried over from the size
    // before would show as a failure.
    sharp_scaler scaler;
    struct size_case {
        int w, h, pitch;
    } cases[] = {{640, 400, 640}, {960, 720, 1000}, {1440, 1080, 1440}, {321, 241, 330}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The pitch counts pixels, not bytes: 1000 for a width of 960 leaves 40 filler pixels at
        // the end of each row. The filler's low byte is 0xEF, so a pixel left unwritten fails the
        // blue check.
        std::vector<uint32_t> out(static_cast<size_t>(c.pitch) * c.h, 0xDEADBEEF);
        scale_picture(scaler, picture, out.data(), c.pitch, c.w, c.h);
        const std::vector<scale_step> cols = scale_steps(320, c.w);
        const std::vector<scale_step> rows = scale_steps(200, c.h);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const uint32_t v = out[static_cast<size_t>(y) * c.pitch + x];
                // Red keeps the top byte as well, so a stray value there exceeds red_to and fails.
                const uint32_t red = v >> 16, green = v >> 8 & 0xFF;
                const scale_step cx = cols[x], cy = rows[y];
                // Blue is the same all over the picture, so a blend must give back exactly 0x5A;
                // weights that lose a little in rounding would show here.
                ASSERT_EQ(v & 0xFF, 0x5Au) << x << "," << y;
                // Red follows the column (halved), green the row: the picture pixel itself
                // where the steps mix nothing, a value between the two neighbours where they do.
                const uint32_t red_from = cx.from / 2, red_to = (cx.from + (cx.mix ? 1 : 0)) / 2;
                // Mixing columns 7 and 8 allows red 3 to 4, while mixing 6 and 7 allows only 3, as
                // both halve to 3.
                ASSERT_GE(red, red_from) << x << "," << y;
                ASSERT_LE(red, red_to) << x << "," << y;
                ASSERT_GE(green, cy.from) << x << "," << y;
                ASSERT_LE(green, cy.from + (cy.mix ? 1u : 0u)) << x << "," << y;
            }
            // Nothing is written beyond the width.
            for (int x = c.w; x < c.pitch; ++x)
                ASSERT_EQ(out[static_cast<size_t>(y) * c.pitch + x], 0xDEADBEEF);
        }
    }
}

TEST(Scale, AWholeMultipleIsPlainPixelCopies) {
    const std::vector<uint32_t> picture = Where_Picture();
    sharp_scaler scaler;
    std::vector<uint32_t> out(960 * 600);
    // Three times the picture in both directions, so output pixel (4, 5) must equal picture pixel
    // (1, 1) exactly.
    scale_picture(scaler, picture, out.data(), 960, 960, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(out[y * 960 + x], picture[(y / 3) * 320 + x / 3]) << x << "," << y;
}

}  // namespace

namespace {

// Whether output pixel i, along an extent with these steps, shows any picture pixel in range.
bool Shows(const std::vector<scale_step>& steps, int i, span_range picture) {
    const scale_step s = steps[static_cast<size_t>(i)];
    // A mixed step shows two picture pixels: from 7 with a mix counts as showing the range 8 up to
    // 9. Ranges leave out their end, so an empty one is never shown.
    for (int p = s.from; p <= s.from + (s.mix ? 1 : 0); ++p)
        if (p >= picture.first && p < picture.end) return true;
    return false;
}

TEST(Scale, ThePartShowingAnAreaOfThePictureIsEveryOutputPixelThatShowsIt) {
    sharp_scaler scaler;
    struct area_case {
        int w, h;
        output_area picture;
    } cases[] = {
        {960, 720, {{0, 1}, {0, 1}}},          // the top left pixel
        {960, 720, {{319, 320}, {199, 200}}},  // the bottom right pixel
        {960, 720, {{100, 140}, {50, 90}}},    // a light
        {960, 720, {{0, 320}, {0, 200}}},      // all of it
        {1000, 750, {{7, 8}, {33, 34}}},       // pixels that mix at both edges
        {321, 241, {{160, 161}, {100, 101}}},
        {640, 400, {{5, 5}, {0, 200}}},  // no columns: nothing
    };
    for (const area_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " columns " << c.picture.cols.first
                                        << ".." << c.picture.cols.end << " rows "
                                        << c.picture.rows.first << ".." << c.picture.rows.end);
        // At 960 wide, picture columns 100 up to 140 become output columns 300 up to 420.
        const output_area out = output_showing(scaler, c.w, c.h, c.picture);
        if (c.picture.empty()) {
            EXPECT_TRUE(out.empty());
            // The checks below would not hold here: the case without columns still names all 200
            // rows, which Shows finds in every output row.
            continue;
        }
        const std::vector<scale_step> cols = scale_steps(320, c.w);
        const std::vector<scale_step> rows = scale_steps(200, c.h);
        // Comparing the two truths at every position catches a range that is too wide as well as
        // one too narrow. Columns and rows can be checked apart because the area is a rectangle.
        for (int x = 0; x < c.w; ++x)
            ASSERT_EQ(Shows(cols, x, c.picture.cols), x >= out.cols.first && x < out.cols.end)
                << "column " << x;
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(Shows(rows, y, c.picture.rows), y >= out.rows.first && y < out.rows.end)
                << "row " << y;
    }
}

TEST(Scale, ScalingAPartWritesThosePixelsAsTheWholeScalingDoesAndNoOthers) {
    const std::vector<uint32_t> picture = Where_Picture();
    sharp_scaler scaler;
    struct part_case {
        int w, h;
        output_area part;
    } cases[] = {
        {960, 720, {{0, 960}, {0, 720}}},     {960, 720, {{300, 420}, {178, 290}}},
        {1000, 750, {{1, 999}, {3, 4}}},      {1000, 750, {{997, 1000}, {0, 750}}},
        {1440, 1080, {{0, 1}, {1079, 1080}}}, {321, 241, {{100, 101}, {120, 241}}},
    };
    for (const part_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint32_t> whole(static_cast<size_t>(c.w) * c.h, 0);
        scale_picture(scaler, picture, whole.data(), c.w, c.w, c.h);
        std::vector<uint32_t> part(whole.size(), 0xDEADBEEF);
        // The part is given in output pixels, and the pointer still names the top left of the
        // whole output, so both buffers use the same index.
        scale_picture(scaler, picture, part.data(), c.w, c.w, c.h, c.part);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const size_t at = static_cast<size_t>(y) * c.w + x;
                const bool inside = x >= c.part.cols.first && x < c.part.cols.end &&
                                    y >= c.part.rows.first && y < c.part.rows.end;
                // Pixels at the border of a part must still blend with picture pixels beyond it.
                // In the part of row 3 alone at height 750, the first picture edge lies at 3.75,
                // inside that row.
                ASSERT_EQ(part[at], inside ? whole[at] : 0xDEADBEEF) << x << "," << y;
            }
    }
}

}  // namespace
