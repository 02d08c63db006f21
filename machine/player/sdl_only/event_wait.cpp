// The wait for the window's events where SDL alone knows the window system (event_wait.h):
// SDL's own wait, in whole milliseconds rounded up.
#include "machine/player/event_wait.h"

void wait_for_window_event(SDL_Window*, uint64_t timeout_us) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    // An event, if one comes, stays in the queue.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((timeout_us + 999) / 1000));
}
