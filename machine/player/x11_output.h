// The picture put straight into an X11 window through Xlib, for the software path. SDL's
// software renderer waits for the X server's answer after every present, which costs the game a
// second wake-up for each picture; here the part that changed goes to the server as an image
// over the connection, and the game goes on without waiting.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

struct x11_output;
struct x11_output_deleter {
    void operator()(x11_output* out) const;
};
using x11_output_ptr = std::unique_ptr<x11_output, x11_output_deleter>;

// An output for the window, or null where the window is not an X11 one, or its visual does not
// take 8 bits of red, green and blue as the pixels hold them.
x11_output_ptr x11_output_for(SDL_Window* window);

// The output's pixels, w x h of 0x00RRGGBB at pitch pixels a row, made anew (and `fresh` set)
// when the size changes; null when they cannot be made.
uint32_t* x11_output_pixels(x11_output& out, int w, int h, int& pitch, bool& fresh);

// Shows the part of the pixels in area in the window, at the same place.
void x11_output_put(x11_output& out, const SDL_Rect& area);

// Reads back what the window shows, w x h of 0x00RRGGBB, from the X server (for tests and
// screenshots: it waits for the server's answer). False when it cannot.
bool x11_output_read(x11_output& out, uint32_t* pixels, int w, int h);
