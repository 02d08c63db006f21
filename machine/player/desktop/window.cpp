// The game's window on a desktop (window.h).
#include "machine/player/window.h"

#include "machine/player/view.h"
#include "machine/player/window_system.h"

// Places a new window within the first display's usable area, and switches a window in and out of
// fullscreen. The caller keeps the window_covering between toggles: the one that covers the
// display by hand stores the old position and size there, and the next restores them.
window_ptr window_make(const char* title, Uint32 flags) {
    SDL_Rect usable{0, 0, window_w, window_h};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const window_frame frame = window_frame_expected();
    const view_rect r = first_window({usable.x, usable.y, usable.w, usable.h}, frame);
    const SDL_Point at = window_position_for({r.x, r.y}, frame);
    return window_ptr(SDL_CreateWindow(title, at.x, at.y, r.w, r.h, flags));
}

void window_toggle_fullscreen(SDL_Window* w, window_covering& c) {
    if (c.covering) {
        // Back to the window it was.
        c.covering = false;
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, c.windowed.w, c.windowed.h);
        SDL_SetWindowPosition(w, c.windowed.x, c.windowed.y);
        return;
    }
    // A window already fullscreen leaves it here even with no window manager present, so covering
    // by hand starts only from a windowed state.
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || window_manager_present(w)) {
        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // No window manager would act on fullscreen: the window itself covers its display.
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(w);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return;
    // Saved before the border and size change, as these are the values the next toggle restores.
    SDL_GetWindowPosition(w, &c.windowed.x, &c.windowed.y);
    SDL_GetWindowSize(w, &c.windowed.w, &c.windowed.h);
    c.covering = true;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
}

// So display_open starts with the game's arrow allowed, until display_pointer_by_finger changes
// that.
bool window_pointed_at_with_fingers() { return false; }
