#include "machine/player/scale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int picture_w = 320;
constexpr int picture_h = 200;

// Mixes two pixels, b by mix / 256: red and blue in one multiply, green in another.
inline uint32_t mix_pixels(uint32_t a, uint32_t b, uint32_t mix) {
    const uint32_t keep = 256 - mix;
    const uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * mix) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * keep + (b & 0x00FF00) * mix) >> 8) & 0x00FF00;
    return rb | g;
}

void scale_row(const sharp_scaler& s, const uint32_t* src, uint32_t* out, span_range cols) {
    for (int x = cols.first; x < cols.end; ++x) {
        const scale_step c = s.columns[static_cast<size_t>(x)];
        out[x] = c.mix == 0 ? src[c.from] : mix_pixels(src[c.from], src[c.from + 1], c.mix);
    }
}

// The picture row scaled across, in one of the two row buffers, reused while it stays the same.
const uint32_t* scaled_row(sharp_scaler& s, std::span<const uint32_t> picture, int row,
                           span_range cols) {
    if (s.upper_row == row) return s.upper.data();
    if (s.lower_row == row) return s.lower.data();
    // Rows go down the picture: the older of the two buffers is the one to fill.
    std::swap(s.upper, s.lower);
    std::swap(s.upper_row, s.lower_row);
    s.lower_row = row;
    scale_row(s, picture.data() + static_cast<size_t>(row) * picture_w, s.lower.data(), cols);
    return s.lower.data();
}

// The output pixels, along one extent, that show any of the picture pixels in `picture`.
span_range output_showing(const std::vector<scale_step>& steps, span_range picture) {
    const int n = static_cast<int>(steps.size());
    // Output pixel i shows picture pixel `from`, and `from + 1` when it mixes: both go along the
    // picture as i does.
    auto shows = [&](int i) {
        const scale_step r = steps[static_cast<size_t>(i)];
        const int last = r.mix == 0 ? r.from : r.from + 1;
        return last >= picture.first && r.from < picture.end;
    };
    int first = 0;
    while (first < n && !shows(first)) ++first;
    int end = first;
    while (end < n && shows(end)) ++end;
    return {first, end};
}

void prepare(sharp_scaler& s, int w, int h) {
    if (s.out_w == w && s.out_h == h) return;
    s.out_w = w;
    s.out_h = h;
    s.columns = scale_steps(picture_w, w);
    s.rows = scale_steps(picture_h, h);
    s.upper.assign(static_cast<size_t>(w), 0);
    s.lower.assign(static_cast<size_t>(w), 0);
}

}  // namespace

std::vector<scale_step> scale_steps(int in, int out) {
    std::vector<scale_step> steps(static_cast<size_t>(std::max(out, 1)));
    // Output pixel i covers the picture from i * in / out to (i + 1) * in / out, in units of
    // 1 / out of a picture pixel.
    for (int i = 0; i < out; ++i) {
        const int64_t start = int64_t{i} * in;
        const int64_t end = start + in;
        const int64_t from = start / out;
        const int64_t edge = (from + 1) * out;  // where picture pixel from ends
        scale_step step{static_cast<uint16_t>(from), 0};
        if (end > edge && from + 1 < in) {
            // The share past the edge, in 256ths, rounded.
            step.mix = static_cast<uint16_t>(((end - edge) * 256 + in / 2) / in);
            if (step.mix >= 256) step = {static_cast<uint16_t>(from + 1), 0};
        }
        steps[static_cast<size_t>(i)] = step;
    }
    return steps;
}

output_area output_showing(sharp_scaler& s, int w, int h, output_area picture) {
    if (w <= 0 || h <= 0 || picture.empty()) return {};
    prepare(s, w, h);
    const output_area out{output_showing(s.columns, picture.cols),
                          output_showing(s.rows, picture.rows)};
    return out.empty() ? output_area{} : out;
}

void scale_picture(sharp_scaler& s, std::span<const uint32_t> picture, uint32_t* dst, int pitch,
                   int w, int h, std::optional<output_area> only) {
    if (w <= 0 || h <= 0 || picture.size() < static_cast<size_t>(picture_w) * picture_h) return;
    prepare(s, w, h);
    output_area area = only.value_or(output_area{{0, w}, {0, h}});
    area.cols = {std::max(area.cols.first, 0), std::min(area.cols.end, w)};
    area.rows = {std::max(area.rows.first, 0), std::min(area.rows.end, h)};
    if (area.empty()) return;
    s.upper_row = s.lower_row = -1;  // the picture is new at every call
    const int x0 = area.cols.first;
    const size_t row_bytes = static_cast<size_t>(area.cols.end - x0) * sizeof(uint32_t);
    const uint32_t* previous = nullptr;  // the last output row, when it was a plain copy
    int previous_from = -1;
    for (int y = area.rows.first; y < area.rows.end; ++y) {
        const scale_step r = s.rows[static_cast<size_t>(y)];
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (r.mix == 0) {
            if (previous != nullptr && previous_from == r.from) {
                std::memcpy(out + x0, previous + x0, row_bytes);
            } else {
                std::memcpy(out + x0, scaled_row(s, picture, r.from, area.cols) + x0, row_bytes);
            }
            previous = out;
            previous_from = r.from;
            continue;
        }
        const uint32_t* a = scaled_row(s, picture, r.from, area.cols);
        const uint32_t* b = scaled_row(s, picture, r.from + 1, area.cols);
        for (int x = x0; x < area.cols.end; ++x) out[x] = mix_pixels(a[x], b[x], r.mix);
        previous = nullptr;
    }
}
