// Screen transitions: effects that take the screen from one picture to the next.
//
// The old picture is on the frame. Most effects bring the new picture in from the double
// buffer; the dissolves only blacken the frame and the melt runs it down the screen. Each
// screen copies the whole new picture to the frame afterwards, so an effect may leave pixels
// unfinished. Only the frame changes; random numbers come from dos_rand.
#pragma once

#include <cstdint>

// One of the melt's 160 worms: worm i runs down columns 2i and 2i + 1.
struct worm_typ {
    int16_t y;        // row at the top of the coloured head
    int16_t color;    // colour of the head
    int16_t speed;    // the worm moves one row every `speed` passes
    int16_t counter;  // passes since it last moved
};
using worm = worm_typ;

// Blackens the frame with random points, the same pattern in each quarter of the screen.
void Fast_Disolve();
// Blackens 30,001 random points of the frame.
void Disolve();
// Copies 300,001 random pixels of the double buffer to the frame.
void Switch();
// Brings the double buffer in row by row from the top, 4 ms a row.
void Slide();
// Brings the double buffer in from top and bottom towards the middle, 5 ms a step.
void Merge();
// Pushes the old picture down off the screen while the new one is uncovered from the top.
void Frame_Slide();
// Frame row starty - 1 onto frame row starty (starty 1..199).
void Line_Copy(int16_t starty);
// Double-buffer row starty onto frame row starty (starty 0..199).
void Line_Copy_DB(int16_t starty);
// Runs the old picture down the screen with 160 worms, two columns each.
void Melt();
