// The page's picture (page_picture.cpp, compiled for the page alone): the game's present hands
// the 320 x 200 picture to the page, and the browser draws it at its next animation frame, so
// that a present costs the game's flow only the copy of one small picture, whatever the size of
// the screen, and the picture is drawn at most once a frame.
//
// It is drawn on a canvas of its own over SDL's canvas (which takes the input and draws
// nothing), sharply: with WebGL at the screen's own pixels, each pixel the colour of the picture
// pixel it lies on or, across an edge, a mix of the two in the share it covers of each, as the
// desktop's software path draws; without WebGL at whole multiples of the picture's size, each
// picture pixel a block, which the browser scales to its place linearly, blending only where
// two blocks meet. The desktop's build names these functions only in an
// `if constexpr (on_the_page)`.
#pragma once

#include <cstdint>
#include <span>

// Makes the picture's canvas, over the canvas of SDL's window (Module.canvas). False when the
// page cannot draw on a canvas.
bool page_picture_open();

// Where a picture differs from the last one handed over: columns x0 to x1 - 1, rows y0 to y1 - 1
// (all of it: 0, 0, 320, 200).
struct picture_part {
    int x0 = 0, y0 = 0, x1 = 320, y1 = 200;
};

// Hands over a picture of 320 x 200 pixels of 0x00RRGGBB that differs from the last one in the
// part changed (nothing when that is empty), which the browser draws at its next animation frame
// (a later picture handed over before then takes its place).
void page_picture_show(std::span<const uint32_t> rgb, const picture_part& changed);

// Hides the picture's canvas (the window closed).
void page_picture_close();

// Alt+Enter: the whole page in fullscreen, or back (SDL's own fullscreen would show its canvas
// alone, without the picture's).
void page_toggle_fullscreen();

// Whether the page's main pointer is a finger (a touch screen's), as the page's CSS asks it:
// (pointer: coarse).
bool page_points_with_fingers();
