// lightrecall-floor [SECONDS] [--move-pointer]: the least an SDL2 program can do to show what
// the game shows while it waits, as the floor that bench/idle.sh and bench/page_idle.mjs
// measure the game against. A 320 x 200 picture of 256 colours through a palette, in a
// 960 x 720 window; one colour changed every 440 ms, as a light blinks; a present only when
// something has changed, and otherwise a wait in SDL_WaitEventTimeout until the next change or
// event.
//
// It writes the game's timing log (LIGHTRECALL_TIMING_LOG, machine/player/timing_log.h): the
// renderer, each palette write, each pointer event and each present, so that one script reads
// both. The pointer is drawn as a small white block once it has moved over the window.
// --move-pointer moves it from a second thread every 30 to 70 ms (bench/probe/pointer_mover.h),
// as lightrecall-menu-probe moves the game's, each move logged as "move". Ends after SECONDS
// (0, the default: never), or when the window closes.
//
// On the desktop it draws with SDL's software renderer on a plain window framebuffer (no OpenGL
// behind it), the cheapest way on a machine without a GPU; SDL_RENDER_DRIVER and
// SDL_FRAMEBUFFER_ACCELERATION still choose otherwise. As a page SDL chooses the renderer, as
// it does for the game's page, and one browser timer every 440 ms is all that runs.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "bench/probe/pointer_mover.h"
#include "machine/player/timing_log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace {

constexpr int frame_w = 320;
constexpr int frame_h = 200;
constexpr int window_w = 960;
constexpr int window_h = 720;
constexpr uint64_t change_every_us = 440'000;
constexpr int blinking_register = 220;  // where the game's first light is
constexpr uint32_t blink_lit = 0xFFFFFF;
constexpr int pointer_size = 4;

struct floor_state {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::array<uint8_t, frame_w * frame_h> frame{};
    std::array<uint32_t, 256> palette{};
    std::array<uint32_t, frame_w * frame_h> rgb{};
    uint32_t blink_unlit = 0;
    bool lit = false;
    bool pointer_shown = false;
    int pointer_x = 0;
    int pointer_y = 0;
    bool changed = true;
    bool closed = false;
};

// A fixed picture: 16 x 16 blocks, one for each colour, in colours that all differ.
void paint(floor_state& s) {
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x)
            s.frame[static_cast<size_t>(y * frame_w + x)] =
                static_cast<uint8_t>(x / (frame_w / 16) + 16 * (y * 16 / frame_h));
    for (uint32_t c = 0; c < 256; ++c)
        s.palette[c] = (c & 7) * 36 << 16 | ((c >> 3) & 7) * 36 << 8 | (c >> 6) * 85;
    s.blink_unlit = s.palette[blinking_register];
}

void change_colour(floor_state& s) {
    s.lit = !s.lit;
    s.palette[blinking_register] = s.lit ? blink_lit : s.blink_unlit;
    if (timing_log_on()) {
        // As the game logs a palette write: the register and its 6-bit colour.
        const uint32_t c = s.palette[blinking_register];
        char what[40];
        std::snprintf(what, sizeof what, "palette %d %u %u %u", blinking_register, (c >> 18) & 63,
                      (c >> 10) & 63, (c >> 2) & 63);
        timing_log(what, timing_clock_us());
    }
    s.changed = true;
}

void present(floor_state& s) {
    for (size_t i = 0; i < s.rgb.size(); ++i) s.rgb[i] = s.palette[s.frame[i]];
    if (s.pointer_shown) {
        for (int y = s.pointer_y; y < std::min(frame_h, s.pointer_y + pointer_size); ++y)
            for (int x = s.pointer_x; x < std::min(frame_w, s.pointer_x + pointer_size); ++x)
                s.rgb[static_cast<size_t>(y * frame_w + x)] = 0xFFFFFF;
    }
    SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), frame_w * sizeof(uint32_t));
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    if (timing_log_on()) timing_log("present", timing_clock_us());
    s.changed = false;
}

void take_event(floor_state& s, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            s.closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                s.changed = true;
            break;
        case SDL_MOUSEMOTION: {
            if (timing_log_on()) timing_log("pointer", timing_clock_us());
            int w = window_w;
            int h = window_h;
            SDL_GetWindowSize(s.window, &w, &h);
            s.pointer_shown = true;
            s.pointer_x = std::clamp(e.motion.x * frame_w / std::max(w, 1), 0, frame_w - 1);
            s.pointer_y = std::clamp(e.motion.y * frame_h / std::max(h, 1), 0, frame_h - 1);
            s.changed = true;
            break;
        }
        default:
            break;
    }
}

bool open_window(floor_state& s) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    s.window = SDL_CreateWindow("lightrecall floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                window_w, window_h, 0);
    if (s.window == nullptr) return false;
    Uint32 flags = 0;
#ifndef __EMSCRIPTEN__
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced == nullptr || *forced == '\0') flags = SDL_RENDERER_SOFTWARE;
#endif
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (s.renderer == nullptr) return false;
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  frame_w, frame_h);
    if (s.texture == nullptr) return false;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    if (timing_log_on())
        timing_log(("renderer " + std::string(info.name ? info.name : "")).c_str(),
                   timing_clock_us());
    return true;
}

floor_state state;

#ifdef __EMSCRIPTEN__

// The browser's one timer: the events that came meanwhile, the next colour, the present.
void on_timer(void*) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) take_event(state, e);
    change_colour(state);
    present(state);
}

#else

std::atomic<bool> running{true};

#endif

}  // namespace

int main(int argc, char** argv) {
    int seconds = 0;
    bool move_pointer = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--move-pointer") == 0)
            move_pointer = true;
        else
            seconds = std::atoi(argv[i]);
    }
#ifndef __EMSCRIPTEN__
    // A plain framebuffer for the software renderer, unless the environment says otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#endif
    paint(state);
    if (!open_window(state)) {
        SDL_Log("lightrecall-floor: %s", SDL_GetError());
        return 1;
    }
    present(state);

#ifdef __EMSCRIPTEN__
    (void)seconds;
    (void)move_pointer;
    emscripten_set_interval(on_timer, change_every_us / 1000.0, nullptr);
    return 0;  // the page's timer carries on
#else
    std::thread mover;
    if (move_pointer)
        mover = std::thread(move_pointer_now_and_then, pointer_mover_for(state.window), window_w,
                            window_h, std::cref(running));
    const uint64_t start = timing_clock_us();
    const uint64_t end = seconds > 0 ? start + static_cast<uint64_t>(seconds) * 1000000u : 0;
    uint64_t next_change = start + change_every_us;
    while (!state.closed) {
        if (state.changed) present(state);
        uint64_t now = timing_clock_us();
        if (end != 0 && now >= end) break;
        const uint64_t wake = end != 0 ? std::min(next_change, end) : next_change;
        // Whole milliseconds, rounded up: the wait ends at the change, not before it.
        const int wait_ms = wake > now ? static_cast<int>((wake - now + 999) / 1000) : 0;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait_ms) == 1) {
            take_event(state, e);
            while (SDL_PollEvent(&e)) take_event(state, e);
        }
        now = timing_clock_us();
        if (now >= next_change) {
            change_colour(state);
            next_change += change_every_us;
            if (next_change <= now) next_change = now + change_every_us;
        }
    }
    running.store(false);
    if (mover.joinable()) mover.join();
    SDL_DestroyTexture(state.texture);
    SDL_DestroyRenderer(state.renderer);
    SDL_DestroyWindow(state.window);
    SDL_Quit();
    return 0;
#endif
}
