// The game's window on the page (window.h): the page's canvas. The bodies of the EM_JS functions
// are JavaScript, which clang-format would take for C++.
#include "machine/player/window.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, toggle_page_fullscreen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(() => {});
    }
});

EM_JS(int, main_pointer_is_coarse, (), {
    return globalThis.matchMedia && matchMedia("(pointer: coarse)").matches ? 1 : 0;
});
// clang-format on

}  // namespace

window_ptr window_make(const char* title, Uint32 flags) {
    // The keys are the canvas's, which has the focus, not the whole page's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    return window_ptr(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       window_w, window_h, flags | SDL_WINDOW_ALLOW_HIGHDPI));
}

// The whole page in fullscreen, or back.
void window_toggle_fullscreen(SDL_Window*, window_covering&) { toggle_page_fullscreen(); }

// The page's main pointer is a finger (a touch screen's), as the page's CSS asks it.
bool window_pointed_at_with_fingers() { return main_pointer_is_coarse() != 0; }
