#include "art/icon.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "art/layout.h"
#include "art/pcx_write.h"

namespace {

struct colour {
    double r, g, b;
};

colour mix(const colour& a, const colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

colour light_colour(int n, bool lit) {
    const uint8_t* c = lit ? light_lit[n] : light_unlit[n];
    return {double(component8(c[0])), double(component8(c[1])), double(component8(c[2]))};
}

// The colour at (x, y) in a picture of size 1 x 1, without antialiasing, or nothing outside the
// panel, where the icon is transparent.
std::optional<colour> icon_at(double x, double y) {
    const colour panel{52, 58, 84};
    const colour rim{120, 128, 160};
    // The panel: a square with rounded corners.
    const double inset = 0.04, corner = 0.16;
    const double qx = std::max(std::fabs(x - 0.5) - (0.5 - inset - corner), 0.0);
    const double qy = std::max(std::fabs(y - 0.5) - (0.5 - inset - corner), 0.0);
    const double edge = std::hypot(qx, qy) - corner;  // < 0 inside the panel
    if (edge > 0) return std::nullopt;
    colour c = edge > -0.025 ? rim : panel;
    // The four lights as on the game picture: 0 top left (lit), 1 top right, 2 bottom left,
    // 3 bottom right.
    for (int n = 0; n < 4; ++n) {
        const double cx = n % 2 == 0 ? 0.30 : 0.70;
        const double cy = n < 2 ? 0.30 : 0.70;
        const double d = std::hypot(x - cx, y - cy);
        const bool lit = n == 0;
        const colour body = light_colour(n, lit);
        if (d < 0.155) {
            // A highlight towards the top left gives the light its roundness.
            const double shine =
                std::max(0.0, 1.0 - std::hypot(x - cx + 0.05, y - cy + 0.05) / 0.1);
            return mix(body, {255, 255, 255}, shine * (lit ? 0.6 : 0.25));
        }
        if (d < 0.175) return colour{10, 10, 16};  // the dark ring around each light
        if (lit && d < 0.26) c = mix(c, body, 0.55 * (0.26 - d) / 0.085);  // the glow
    }
    return c;
}

}  // namespace

std::vector<uint8_t> paint_icon(int size) {
    size = std::max(size, 16);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    constexpr int samples = 4;  // per axis, for smooth edges
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // The colour of the samples inside the panel, and how many of them there are: the
            // panel's edge is as opaque as the share of the pixel it covers.
            colour sum{0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const std::optional<colour> c = icon_at((px + (sx + 0.5) / samples) / size,
                                                            (py + (sy + 0.5) / samples) / size);
                    if (!c) continue;
                    sum = {sum.r + c->r, sum.g + c->g, sum.b + c->b};
                    ++inside;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (inside == 0) continue;  // transparent black
            out[0] = static_cast<uint8_t>(std::clamp(sum.r / inside + 0.5, 0.0, 255.0));
            out[1] = static_cast<uint8_t>(std::clamp(sum.g / inside + 0.5, 0.0, 255.0));
            out[2] = static_cast<uint8_t>(std::clamp(sum.b / inside + 0.5, 0.0, 255.0));
            out[3] = static_cast<uint8_t>(255 * inside / (samples * samples));
        }
    }
    return rgba;
}
