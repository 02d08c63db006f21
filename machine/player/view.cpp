#include "machine/player/view.h"

#include <algorithm>

view_rect letterbox(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compare width : height with 4 : 3 in integers.
    if (int64_t{width} * 3 > int64_t{height} * 4) {
        const int w = static_cast<int>(int64_t{height} * 4 / 3);
        return {(width - w) / 2, 0, w, height};
    }
    const int h = static_cast<int>(int64_t{width} * 3 / 4);
    return {0, (height - h) / 2, width, h};
}

driver_point window_to_driver(int wx, int wy, int width, int height) {
    const view_rect r = letterbox(width, height);
    // Each window pixel is taken at its centre, so the picture's first and last window pixels
    // map to its first and last driver positions.
    auto scale = [](int offset, int extent, int range) {
        const int64_t v = (int64_t{offset} * 2 + 1) * range / (int64_t{extent} * 2);
        return static_cast<int>(std::clamp<int64_t>(v, 0, range - 1));
    };
    return {scale(wx - r.x, r.w, 640), scale(wy - r.y, r.h, 200)};
}
