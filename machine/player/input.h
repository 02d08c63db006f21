// The player's input through SDL's events: the keys into the BIOS's keyboard buffer (key_map.h),
// the mouse and fingers into the mouse driver, the window's own events to the display.
#pragma once

#include <SDL.h>

#include <cstdint>

enum class event_outcome {
    taken,
    window_closed,  // the window's close button, or SDL_QUIT: the game is to end
};

// Takes one of SDL's events. Alt+Enter is the window's own key (fullscreen), not the game's.
// A button let go outside the window is never reported, so none is held once the window loses
// the focus; and where the window moves or changes its size under a pointer standing still, the
// pointer's place on the picture is asked for.
event_outcome take_event(const SDL_Event& e);

// How many input events have been taken, so that a poll can tell whether anything came since
// it last looked.
uint64_t inputs_taken();
