// Where the 320 x 200 picture stands in the window, and what the player's pointer there means
// to the mouse driver. The picture keeps a 4:3 shape in any window, with black bars on the
// sides or above and below. Pure geometry, a small library of its own, which the player's
// machine and the window check link.
#pragma once

#include <cstdint>

struct view_rect {
    int x, y, w, h;
    bool operator==(const view_rect&) const = default;
};

// The largest 4:3 rectangle centred in a window (or output) of width x height.
view_rect letterbox(int width, int height);

struct driver_point {
    int x;  // 0..639: the picture column times 2, plus 1 in the column's right half
    int y;  // 0..199: the picture row
    bool operator==(const driver_point&) const = default;
};

// The mouse driver's position for the window point (wx, wy) in a window of width x height.
// Points on the bars are clamped to the nearest edge of the picture.
driver_point window_to_driver(int wx, int wy, int width, int height);

// The frame a window manager puts around a window: its borders and title bar, in pixels.
struct window_frame {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const window_frame&) const = default;
};

// The first window's size and place: the largest of 960 x 720, 640 x 480 and 320 x 240 that fits
// the screen's usable area (usable_x, usable_y, usable_w x usable_h: the screen less its panels)
// together with its frame, or, on a smaller screen, the largest 4:3 size that fits; centred
// there, frame and all. x and y are where the window's frame goes (its top-left corner), w and
// h the size of the picture's part, inside the frame.
view_rect first_window(view_rect usable, window_frame frame);
