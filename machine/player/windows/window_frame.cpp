// The frame Windows puts around the game's window, and where SDL places a window there
// (window_system.h). Windows knows the frame before the window is made: the borders and title
// bar of SDL's style for a resizable window, at the display's DPI where the title bar grows
// with it. Asked of SDL alone, the frame would be none, and on a screen the picture's part nearly
// fills (1366 x 768 less the taskbar, or 1280 x 800 at 125 %) the title bar would stand above
// the top of the screen, out of the player's reach.
#include <SDL.h>
#include <windows.h>

#include "machine/player/window_system.h"

namespace {

// SDL's style for a window with a frame that the player may resize (normal and resizable in its
// Windows driver): the title bar with its buttons, and a sizing border.
constexpr DWORD sdl_resizable_style =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX;

template <typename F>
F user32_function(const char* name) {
    // Through void*: GetProcAddress's type is a function's of no arguments.
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Whether the game's thread is aware of each display's DPI, version 2 (Windows 10 1703 on, as
// the manifest asks): then Windows scales the frame with the display's DPI, and SDL sizes it
// for that DPI. Otherwise the frame is the system's, at the system's DPI. These calls came in
// Windows 10 1607 and are looked up, so that the game still starts on older systems.
bool per_monitor_v2() {
    using get_context = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using equal = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    const auto thread_context = user32_function<get_context>("GetThreadDpiAwarenessContext");
    const auto same = user32_function<equal>("AreDpiAwarenessContextsEqual");
    return thread_context != nullptr && same != nullptr &&
           same(thread_context(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

}  // namespace

// As SDL's Windows driver frames the window it makes: at the DPI of the display the window
// opens on (display 0, whose usable area the first window fills) for a thread aware of it,
// version 2; otherwise the system's frame.
window_frame window_frame_expected() {
    RECT r{0, 0, 0, 0};
    bool framed = false;
    float dpi = 0;
    if (per_monitor_v2() && SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0) {
        using adjust_for_dpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
        if (const auto adjust = user32_function<adjust_for_dpi>("AdjustWindowRectExForDpi"))
            framed = adjust(&r, sdl_resizable_style, FALSE, 0, static_cast<UINT>(dpi + 0.5f));
    }
    if (!framed && !AdjustWindowRectEx(&r, sdl_resizable_style, FALSE, 0)) return {};
    return {static_cast<int>(-r.left), static_cast<int>(r.right), static_cast<int>(-r.top),
            static_cast<int>(r.bottom)};
}

// SDL puts the window's own corner, inside the frame, where it is asked to, and the frame
// around it.
SDL_Point window_position_for(SDL_Point frame_corner, window_frame frame) {
    return {frame_corner.x + frame.left, frame_corner.y + frame.top};
}
