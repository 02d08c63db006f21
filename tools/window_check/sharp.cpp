#include "tools/window_check/sharp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/player/scale.h"
#include "machine/player/view.h"

namespace {

constexpr int picture_w = 320;
constexpr int picture_h = 200;

// Where one output column (or row) takes its colour: picture pixel `from`, and `to` by share
// (none when the two are the same pixel). The software presenter's share is in 256ths (mix),
// the GPU's a fraction (t).
struct axis_step {
    int from = 0;
    int to = 0;
    int mix = 0;
    double t = 0;
    bool across() const { return from != to; }
};

std::vector<axis_step> software_steps(int in, int out) {
    std::vector<axis_step> steps;
    for (const scale_step& s : scale_steps(in, out)) {
        const int to = s.mix == 0 ? s.from : s.from + 1;
        steps.push_back({s.from, to, s.mix, s.mix / 256.0});
    }
    return steps;
}

// The GPU's steps along one extent: with a whole multiple k, the multiple's texels (k to a
// picture pixel) sampled linearly at each output pixel's centre, clamped at the ends; without
// one (k = 0), the picture's own texels sampled at the nearest.
std::vector<axis_step> gpu_steps(int in, int out, int k) {
    std::vector<axis_step> steps(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        axis_step& s = steps[static_cast<size_t>(i)];
        if (k == 0) {
            s.from = s.to = static_cast<int>((2LL * i + 1) * in / (2LL * out));
            continue;
        }
        const int texels = in * k;
        const double at = (i + 0.5) * texels / out - 0.5;
        int a = static_cast<int>(std::floor(at));
        double t = at - a;
        if (a < 0) a = 0, t = 0;
        if (a >= texels - 1) a = texels - 1, t = 0;
        s.from = a / k;
        s.to = t > 0 ? (a + 1) / k : s.from;
        s.t = s.from == s.to ? 0 : t;
    }
    return steps;
}

// The multiple the GPU presenter draws the picture at before its place of w x h, or none
// (kx = ky = 0) where it copies the picture there directly: no larger than the picture, or a
// whole multiple of it already.
void gpu_multiple(int w, int h, int& kx, int& ky) {
    kx = std::max(1, (w + picture_w - 1) / picture_w);
    ky = std::max(1, (h + picture_h - 1) / picture_h);
    if ((kx == 1 && ky == 1) || (picture_w * kx == w && picture_h * ky == h)) kx = ky = 0;
}

uint8_t mix_channel(int a, int b, int mix) {
    return static_cast<uint8_t>((a * (256 - mix) + b * mix) >> 8);
}

rgb mix_software(const rgb& a, const rgb& b, int mix) {
    if (mix == 0) return a;
    return {mix_channel(a[0], b[0], mix), mix_channel(a[1], b[1], mix),
            mix_channel(a[2], b[2], mix)};
}

// A picture pixel's colours as either side may show it: its own, and when it is a light's lit
// or unlit colour, the other one.
struct choices {
    rgb colour[2];
    int count = 1;
};

choices Choices(const rgb& c, const std::vector<light_pair>& lights) {
    choices out{{c, c}, 1};
    for (const light_pair& l : lights) {
        if (c == l.lit && c != l.unlit) {
            out.colour[1] = l.unlit;
            out.count = 2;
        } else if (c == l.unlit && c != l.lit) {
            out.colour[1] = l.lit;
            out.count = 2;
        }
        if (out.count == 2) break;
    }
    return out;
}

// The output pixel from its four picture pixels (top left, top right, bottom left, bottom
// right; the same where a step does not cross an edge).
rgb Expected(const rgb (&p)[4], const axis_step& col, const axis_step& row,
             presenter_scaling scaling) {
    if (scaling == presenter_scaling::software)
        return mix_software(mix_software(p[0], p[1], col.mix), mix_software(p[2], p[3], col.mix),
                            row.mix);
    rgb out{};
    for (size_t c = 0; c < 3; ++c) {
        const double top = p[0][c] * (1 - col.t) + p[1][c] * col.t;
        const double bottom = p[2][c] * (1 - col.t) + p[3][c] * col.t;
        out[c] = static_cast<uint8_t>(std::lround(top * (1 - row.t) + bottom * row.t));
    }
    return out;
}

bool Close_Enough(const rgb& seen, const rgb& expected, int rounding) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(seen[c] - expected[c]) > rounding) return false;
    return true;
}

}  // namespace

sharp_verdict Compare_Sharp(const std::vector<rgb>& window, int w, int h,
                            const std::vector<rgb>& shot, presenter_scaling scaling,
                            const std::vector<light_pair>& lights) {
    const view_rect place = letterbox(w, h);
    std::vector<axis_step> cols, rows;
    if (scaling == presenter_scaling::software) {
        cols = software_steps(picture_w, place.w);
        rows = software_steps(picture_h, place.h);
    } else {
        int kx = 0, ky = 0;
        gpu_multiple(place.w, place.h, kx, ky);
        cols = gpu_steps(picture_w, place.w, kx);
        rows = gpu_steps(picture_h, place.h, ky);
    }
    sharp_verdict v;
    auto differs = [&](int x, int y, const rgb& seen, const rgb& expected, bool mixed) {
        if (v.differ++ > 0) return;
        v.first_x = x;
        v.first_y = y;
        v.seen = seen;
        v.expected = expected;
        v.mixed = mixed;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const rgb& seen = window[static_cast<size_t>(y) * w + x];
            const int px = x - place.x, py = y - place.y;
            if (px < 0 || py < 0 || px >= place.w || py >= place.h) {
                if (seen != rgb{0, 0, 0}) differs(x, y, seen, {0, 0, 0}, false);
                continue;
            }
            const axis_step& col = cols[static_cast<size_t>(px)];
            const axis_step& row = rows[static_cast<size_t>(py)];
            const int at[4] = {row.from * picture_w + col.from, row.from * picture_w + col.to,
                               row.to * picture_w + col.from, row.to * picture_w + col.to};
            choices each[4];
            for (size_t i = 0; i < 4; ++i)
                each[i] = Choices(shot[static_cast<size_t>(at[i])], lights);
            const bool mixed = col.across() || row.across();
            const int rounding = mixed && scaling == presenter_scaling::gpu ? gpu_rounding : 0;
            // Every choice of lit or unlit for the pixels it is drawn from.
            rgb first{};
            bool agrees = false;
            for (int pick = 0; pick < 16 && !agrees; ++pick) {
                rgb p[4];
                bool valid = true;
                for (size_t i = 0; i < 4; ++i) {
                    const int choice = (pick >> i) & 1;
                    valid = valid && choice < each[i].count;
                    p[i] = each[i].colour[choice];
                }
                if (!valid) continue;
                const rgb expected = Expected(p, col, row, scaling);
                if (pick == 0) first = expected;
                agrees = Close_Enough(seen, expected, rounding);
            }
            if (!agrees) differs(x, y, seen, first, mixed);
        }
    }
    return v;
}
