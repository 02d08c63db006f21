// One way of putting the picture on the screen, and the platform's choice of one. Each drawing
// path is a presenter: the GPU's renderer (desktop/gpu_presenter.cpp), SDL's software renderer
// (desktop/software_presenter.cpp), the picture put straight into the window by the window
// system (x11/picture.cpp) and the page (page/picture.cpp).
//
// The display draws into the presenter's pixels and puts the part it drew. A presenter that
// scales the picture itself (the GPU, the page) takes the picture's own 320 x 200 pixels;
// the others take the whole output's pixels, into which the display draws the picture scaled,
// with its black bars.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "machine/player/window.h"

class presenter {
  public:
    virtual ~presenter() = default;

    // What the timing log and display_renderer_name call it: SDL's name of its renderer
    // ("opengl", "software", ...), "xlib", "page".
    virtual std::string_view name() const = 0;

    // Whether it takes the picture's own pixels and scales them itself.
    virtual bool scales() const = 0;

    // The output's size in pixels; false when it has none (a window of no size).
    virtual bool size(int& w, int& h) = 0;

    // Where to draw: w x h pixels of 0x00RRGGBB at pitch pixels a row (the picture's size where
    // the presenter scales, else the output's), fresh when they hold nothing drawn before. Null
    // when they cannot be had. Each call is followed by one to put.
    virtual uint32_t* pixels(int w, int h, int& pitch, bool& fresh) = 0;

    // Puts the area of the pixels that was drawn (none when it is empty) onto the output, at the
    // same place; false when it cannot.
    virtual bool put(const SDL_Rect& area) = 0;

    // Shows what was put, where the output shows it only then (SDL's renderers).
    virtual void present() {}

    // Reads back what the output shows, w x h pixels of 0x00RRGGBB at its size, without
    // presenting. False when it cannot.
    virtual bool read(uint32_t* pixels, int w, int h) = 0;

    // The output lost what it held (SDL's render targets or device reset): its pixels are made
    // anew at the next draw.
    virtual void lost() {}
};

using presenter_ptr = std::unique_ptr<presenter>;

// The platform's choice of presenter (desktop/presenter_choice.cpp; the page's own,
// page/picture.cpp), in three steps around the opening of a window.
//
// While the game runs without a window (its first fade): whatever the choice must find out and
// takes time to, is started.
void presenter_prepare();

// Before SDL's video starts: the choice is made, waiting for what was started.
void presenter_choose();

// Once the window is made: the presenter chosen for it, or the next one that can be made there;
// null when none can. Where SDL can draw on the window only through a renderer of its own kind
// (Wayland has no plain framebuffer), the window is made again with make_window for it.
presenter_ptr presenter_for(window_ptr& window, window_ptr (*make_window)());

// The game ends before a window opened: whatever the choice was finding out is dropped.
void presenter_forget();

// The picture straight into the window, with no renderer, where the window system lets the
// game do that (x11/picture.cpp); null elsewhere.
presenter_ptr window_system_presenter(SDL_Window* window);
