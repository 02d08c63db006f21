/*
 * Integer geometry around one 4:3 fit: letterbox places the picture, window_to_driver undoes that
 * placement for a pointer, and first_window falls back on it when no preset size fits.
 */
#include "machine/player/view.h"

#include <algorithm>

view_rect letterbox(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compare width : height with 4 : 3 in integers.
    if (int64_t{width} * 3 > int64_t{height} * 4) {
        // Too wide, so the height decides: 1920 x 1080 gives a 1440 x 1080 picture at x = 240.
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
        // In a picture 960 wide, offset 959 gives 1919 * 640 / 1920 = 639; offsets on the bars are
        // clamped below.
        const int64_t v = (int64_t{offset} * 2 + 1) * range / (int64_t{extent} * 2);
        return static_cast<int>(std::clamp<int64_t>(v, 0, range - 1));
    };
    return {scale(wx - r.x, r.w, 640), scale(wy - r.y, r.h, 200)};
}

view_rect first_window(view_rect usable, window_frame frame) {
    const int room_w = std::max(usable.w - frame.left - frame.right, 1);
    const int room_h = std::max(usable.h - frame.top - frame.bottom, 1);
    // Largest first, since the loop stops at the first fit.
    constexpr int sizes[][2] = {{960, 720}, {640, 480}, {320, 240}};
    int w = 0, h = 0;
    for (const auto& size : sizes) {
        if (size[0] <= room_w && size[1] <= room_h) {
            w = size[0];
            h = size[1];
            break;
        }
    }
    if (w == 0) {
        const view_rect r = letterbox(room_w, room_h);
        w = std::max(r.w, 1);
        // A 1 x 1 room letterboxes to height 0, hence the floor.
        h = std::max(r.h, 1);
    }
    const int outer_w = w + frame.left + frame.right;
    const int outer_h = h + frame.top + frame.bottom;
    // When even the framed window exceeds the area, it starts at the area's corner.
    return {usable.x + std::max((usable.w - outer_w) / 2, 0),
            usable.y + std::max((usable.h - outer_h) / 2, 0), w, h};
}
