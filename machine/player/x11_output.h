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

// Before SDL opens the display: on a screen whose own visual has a colour map of its own (8
// bits of grey or of a palette), SDL's window would take a direct colour visual of 8 bits,
// whose pixels that map would show as a scramble; where the screen also has a true colour
// visual of 8 bits a component, SDL is asked for that one (SDL_VIDEO_X11_VISUALID), and the
// server shows it through its own conversion, in grey on a grey screen. Asks the X server named
// by DISPLAY on a connection of its own; does nothing where SDL_VIDEO_X11_VISUALID is set.
void x11_prefer_true_colour();

// An output for the window, or null where the window is not an X11 one, or its visual is
// neither true nor direct colour of 32 bits a pixel (with a direct colour map that leaves the
// components as they are, as SDL makes it). Where the visual takes 8 bits of red, green and
// blue as the pixels hold them, they go to the server as they are; otherwise (10 bits a
// component on a screen of 30 bits, a visual of 32 with its alpha) each put turns the part put
// into the visual's own pixels first.
x11_output_ptr x11_output_for(SDL_Window* window);

// The output's pixels, w x h of 0x00RRGGBB at pitch pixels a row, made anew (and `fresh` set)
// when the size changes; null when they cannot be made.
uint32_t* x11_output_pixels(x11_output& out, int w, int h, int& pitch, bool& fresh);

// Shows the part of the pixels in area in the window, at the same place.
void x11_output_put(x11_output& out, const SDL_Rect& area);

// Reads back what the window shows, w x h of 0x00RRGGBB, from the X server (for tests and
// screenshots: it waits for the server's answer). False when it cannot.
bool x11_output_read(x11_output& out, uint32_t* pixels, int w, int h);
