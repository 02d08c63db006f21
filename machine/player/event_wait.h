// Waiting for the window's next event with a precise timeout, so that a wait of the machine is
// one sleep: on X11 a poll of the connection to the X server, to the microsecond
// (x11/event_wait.cpp); elsewhere SDL's own wait, in whole milliseconds rounded up
// (sdl_only/event_wait.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

// Sleeps until an event for the window may be waiting (SDL_PollEvent then takes it), or for
// timeout_us. Returns at once when one is waiting already.
void wait_for_window_event(SDL_Window* window, uint64_t timeout_us);
