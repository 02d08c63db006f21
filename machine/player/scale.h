// The picture scaled to its place in the window in one pass, sharp at any size: each output
// pixel lies wholly on one picture pixel and takes its colour, or straddles the edge between two
// and takes a mix of both in the share it covers of each. At a whole multiple every pixel is a
// plain copy; otherwise only the one output row or column at an edge is mixed, so the pixels
// stay sharp and even without the blur of linear scaling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where each output column (or row) takes its colour from: picture pixel `from`, mixed with
// `from + 1` by mix / 256 (0: `from` alone).
struct scale_step {
    uint16_t from;
    uint16_t mix;
};

// The steps for an output extent of out pixels over a picture extent of in pixels (out >= 1).
std::vector<scale_step> scale_steps(int in, int out);

// Keeps the steps of the last size asked for.
struct sharp_scaler {
    int out_w = 0, out_h = 0;
    std::vector<scale_step> columns, rows;
    std::vector<uint32_t> upper, lower;  // picture rows scaled across, for mixing rows
    int upper_row = -1, lower_row = -1;
};

// Pixels first to end - 1 along one extent.
struct span_range {
    int first = 0;
    int end = 0;
    bool operator==(const span_range&) const = default;
};

// A rectangle of pixels: the columns and the rows it spans.
struct output_area {
    span_range cols;
    span_range rows;
    bool empty() const { return cols.first >= cols.end || rows.first >= rows.end; }
    bool operator==(const output_area&) const = default;
};

// Scales a 320 x 200 picture of 0x00RRGGBB pixels to w x h pixels at dst (pitch in pixels).
// Only the output pixels in `only` are written (all of them when it is left out); dst is always
// the top left of the whole output.
void scale_picture(sharp_scaler& s, std::span<const uint32_t> picture, uint32_t* dst, int pitch,
                   int w, int h, std::optional<output_area> only = std::nullopt);

// The output pixels, at an output size of w x h, that show any of the picture's pixels in
// `picture` (an area of the 320 x 200 picture): those are the ones to draw again when only
// those picture pixels have changed. Empty when `picture` is.
output_area output_showing(sharp_scaler& s, int w, int h, output_area picture);
