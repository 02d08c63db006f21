// The painter's PCX encoder: the run-length code of a row, and the file round it.
#include <gtest/gtest.h>

#include <vector>

#include "art/check.h"
#include "art/layout.h"
#include "art/pcx_write.h"

namespace {

using bytes = std::vector<uint8_t>;

// Checks the encoder from the inside out: the run-length code of single rows, the widening of
// colour components, then a whole file. The file is read both byte by byte at fixed offsets and
// through read_checked_picture, so layout and content are tested separately. Repeated and Concat
// build the rows and codes for the table of cases.
bytes Repeated(size_t n, uint8_t v) { return bytes(n, v); }

bytes Concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ArtPcxWrite, RowsAreCodedInRunsOfAtMost63WithHighValuesAlwaysAsRuns) {
    struct row_case {
        const char* what;
        bytes row;
        bytes coded;
    };
    // A run is a count byte of 192 + n followed by the value, with n at most 63, so a lone value
    // of 192 or more would be read as a count and needs a run of one. For 320 alike, five runs of
    // 63 cover 315 and the last 5 give 192 + 5 = 197.
    const row_case cases[] = {
        {"a lone low pixel stands as itself", {5}, {5}},
        {"a lone pixel of 191 stands as itself", {191}, {191}},
        {"a lone pixel of 192 becomes a run of one", {192}, {193, 192}},
        {"a lone pixel of 255 becomes a run of one", {255}, {193, 255}},
        {"neighbours that differ", {200, 201, 7}, {193, 200, 193, 201, 7}},
        {"two alike are a run", {7, 7}, {194, 7}},
        {"63 alike are one run", Repeated(63, 9), {255, 9}},
        {"64 alike are a full run and a lone pixel", Repeated(64, 9), {255, 9, 9}},
        {"64 high pixels are two runs", Repeated(64, 230), {255, 230, 193, 230}},
        {"a row of 320 alike", Repeated(320, 3), {255, 3, 255, 3, 255, 3, 255, 3, 255, 3, 197, 3}},
        {"runs between single pixels", Concat({{1}, Repeated(3, 2), {1}}), {1, 195, 2, 1}},
    };
    for (const row_case& c : cases) {
        // Starts empty for each case because pcx_encode_row appends to what it is given.
        bytes out;
        pcx_encode_row(c.row, out);
        EXPECT_EQ(out, c.coded) << c.what;
    }
}

TEST(ArtPcxWrite, ComponentsWidenTo8BitsWithTheTopBitsRepeated) {
    EXPECT_EQ(component8(0), 0);
    EXPECT_EQ(component8(1), 4);
    EXPECT_EQ(component8(32), 130);
    EXPECT_EQ(component8(63), 255);
    // Shifting back must return the 6-bit value: 32 widens to 128 + 2 = 130, and 130 >> 2 is 32.
    for (int v = 0; v < 64; ++v) EXPECT_EQ(component8(uint8_t(v)) >> 2, v);
}

TEST(ArtPcxWrite, FileHasTheHeaderMarkerAndPaletteAndDecodesToItsPixels) {
    std::vector<uint8_t> px(picture_pixels);
    // Every value in every column, so that rows end in runs and in single pixels alike.
    for (int i = 0; i < picture_pixels; ++i) px[i] = uint8_t((i / 3) * 7 + (i / picture_width));
    palette_table palette{};
    // The three components follow different patterns, so swapped channels show: register 70 gets
    // 6, 57 and 17.
    for (int r = 0; r < 256; ++r)
        palette[r] = {uint8_t(r % 64), uint8_t(63 - r % 64), uint8_t(r / 4)};

    const bytes file = pcx_encode(px, palette);
    // The header takes 128 bytes, marker and palette 769; offsets counted back from the end need
    // at least that much.
    ASSERT_GT(file.size(), 128u + 769u);
    // PCX stores its 16-bit fields low byte first.
    const auto u16 = [&](size_t at) { return file[at] | file[at + 1] << 8; };
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(u16(4), 0);
    EXPECT_EQ(u16(6), 0);
    // The limits are the last column and row, not the width and height, hence 319 and 199 against
    // 320 bytes per line.
    EXPECT_EQ(u16(8), 319);
    EXPECT_EQ(u16(10), 199);
    EXPECT_EQ(file[64], 0);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(u16(66), 320);
    EXPECT_EQ(file[file.size() - 769], 12);
    for (int r = 0; r < 256; ++r) {
        const size_t at = file.size() - 768 + 3 * r;
        EXPECT_EQ(file[at], component8(palette[r].r)) << r;
        EXPECT_EQ(file[at + 1], component8(palette[r].g)) << r;
        EXPECT_EQ(file[at + 2], component8(palette[r].b)) << r;
    }

    std::vector<std::string> findings;
    const auto decoded = read_checked_picture("pattern.pcx", file, findings);
    EXPECT_TRUE(findings.empty()) << findings.front();
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(std::equal(px.begin(), px.end(), decoded->px.begin()));
}

}  // namespace
