// The page's one way to sleep: control goes back to the browser, which draws the canvas, plays
// the sound and delivers the input meanwhile, and comes back on one timer for the whole wait, or
// earlier at the first input event that SDL takes (a key, the mouse, a touch, the window's focus,
// size or visibility), once SDL has queued it. Only the page has it (page_wait.cpp, compiled for
// the page alone): the desktop's build names it only in an `if constexpr (on_the_page)`.
#pragma once

#include <cstdint>

// Sleeps for us microseconds (rounded up to whole milliseconds, the browser's timers' unit), or
// until an input event reaches the page.
void page_wait_us(uint64_t us);
