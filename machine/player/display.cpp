#include "machine/player/display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "machine/common/backend.h"
#include "machine/player/timing_log.h"

namespace {

constexpr int frame_w = 320;
constexpr int frame_h = 200;

struct window_deleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct renderer_deleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct texture_deleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using window_ptr = std::unique_ptr<SDL_Window, window_deleter>;
using renderer_ptr = std::unique_ptr<SDL_Renderer, renderer_deleter>;
using texture_ptr = std::unique_ptr<SDL_Texture, texture_deleter>;

// What was last shown, to leave an unchanged picture alone.
struct shown_picture {
    std::array<unsigned char, frame_w * frame_h> frame{};
    std::array<uint8_t, 256 * 3> palette{};
    uint8_t mask = 0xFF;  // the DAC's pixel mask, ANDed with each pixel before the lookup
    bool pointer = false;
    int pointer_x = 0;
    int pointer_y = 0;
    bool operator==(const shown_picture&) const = default;
};

struct display_state {
    // Destroyed in reverse order: textures, then the renderer, then the window.
    window_ptr window;
    renderer_ptr renderer;
    texture_ptr frame;   // the picture at 320 x 200, scaled by nearest neighbour
    texture_ptr scaled;  // the picture at a whole multiple of its size, scaled linearly
    int scaled_w = 0;
    int scaled_h = 0;
    uint64_t refresh_us = 1000000 / 60;
    uint64_t next_present_us = 0;
    bool redraw = true;  // show the picture at the next refresh even if unchanged
    bool cursor_hidden = false;
    shown_picture now{};
    shown_picture last{};
    std::array<uint32_t, frame_w * frame_h> rgb{};
};

std::unique_ptr<display_state> display;

void update_refresh_rate(display_state& d) {
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(d.window.get());
    int hz = 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0) hz = 60;
    hz = std::clamp(hz, 24, 500);
    d.refresh_us = 1000000 / static_cast<uint64_t>(hz);
}

// Takes the frame, the palette and the pointer as they are now.
void take_picture(display_state& d) {
    std::memcpy(d.now.frame.data(), vga_memory, d.now.frame.size());
    for (int reg = 0; reg < 256; ++reg) dac_read(reg, &d.now.palette[reg * 3]);
    d.now.mask = dac_pixel_mask();
    d.now.pointer = mouse_pointer_visible();
    d.now.pointer_x = d.now.pointer ? mouse_x() : 0;
    d.now.pointer_y = d.now.pointer ? mouse_y() : 0;
}

void convert_picture(display_state& d) {
    std::array<uint32_t, 256> colour{};
    for (int reg = 0; reg < 256; ++reg) {
        auto eight_bit = [](uint8_t v) -> uint32_t {
            v &= 63;
            return static_cast<uint32_t>((v << 2) | (v >> 4));
        };
        colour[reg] = eight_bit(d.now.palette[reg * 3]) << 16 |
                      eight_bit(d.now.palette[reg * 3 + 1]) << 8 |
                      eight_bit(d.now.palette[reg * 3 + 2]);
    }
    for (size_t i = 0; i < d.rgb.size(); ++i) d.rgb[i] = colour[d.now.frame[i] & d.now.mask];
    if (d.now.pointer) draw_pointer(d.rgb, d.now.pointer_x, d.now.pointer_y);
}

// The system's own cursor is hidden over the window while the game shows its pointer.
void update_cursor(display_state& d) {
    if (d.now.pointer == d.cursor_hidden) return;
    SDL_ShowCursor(d.now.pointer ? SDL_DISABLE : SDL_ENABLE);
    d.cursor_hidden = d.now.pointer;
}

bool make_frame_texture(display_state& d) {
    d.frame.reset(SDL_CreateTexture(d.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h));
    if (!d.frame) return false;
    SDL_SetTextureScaleMode(d.frame.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(d.frame.get(), SDL_BLENDMODE_NONE);
    return true;
}

// The picture pre-scaled by whole factors to at least the size it takes in the window, so the
// final linear scaling blends only at pixel borders: sharp pixels, even rows and columns.
SDL_Texture* scaled_texture(display_state& d, const view_rect& r) {
    if (!SDL_RenderTargetSupported(d.renderer.get())) return nullptr;
    const int kx = std::max(1, (r.w + frame_w - 1) / frame_w);
    const int ky = std::max(1, (r.h + frame_h - 1) / frame_h);
    if (kx == 1 && ky == 1) return nullptr;
    const int w = frame_w * kx;
    const int h = frame_h * ky;
    if (!d.scaled || d.scaled_w != w || d.scaled_h != h) {
        d.scaled.reset(SDL_CreateTexture(d.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, w, h));
        if (!d.scaled) return nullptr;
        SDL_SetTextureScaleMode(d.scaled.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(d.scaled.get(), SDL_BLENDMODE_NONE);
        d.scaled_w = w;
        d.scaled_h = h;
    }
    return d.scaled.get();
}

// Draws the converted picture into the renderer's output; false when it cannot.
bool draw(display_state& d) {
    if (!d.frame && !make_frame_texture(d)) return false;
    SDL_UpdateTexture(d.frame.get(), nullptr, d.rgb.data(), frame_w * sizeof(uint32_t));

    SDL_Renderer* renderer = d.renderer.get();
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const view_rect r = letterbox(out_w, out_h);
    const SDL_Rect dest{r.x, r.y, r.w, r.h};

    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* scaled = scaled_texture(d, r);
    if (scaled && SDL_SetRenderTarget(renderer, scaled) == 0) {
        SDL_RenderCopy(renderer, d.frame.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, scaled, nullptr, &dest);
    } else {
        SDL_RenderCopy(renderer, d.frame.get(), nullptr, &dest);
    }
    return true;
}

}  // namespace

bool display_open() {
    if (display) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "lightrecall: no display (%s)\n", SDL_GetError());
        return false;
    }
    // Presents are paced here, at the display's refresh; a vsync'd present would hold up the
    // game's polls.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    auto d = std::make_unique<display_state>();
    d->window.reset(SDL_CreateWindow("lightrecall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     960, 720, SDL_WINDOW_RESIZABLE));
    if (d->window) d->renderer.reset(SDL_CreateRenderer(d->window.get(), -1, 0));
    if (!d->window || !d->renderer || !make_frame_texture(*d)) {
        std::fprintf(stderr, "lightrecall: no window (%s)\n", SDL_GetError());
        d.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(d->window.get(), frame_w, frame_h);
    update_refresh_rate(*d);
    display = std::move(d);
    return true;
}

void display_close() {
    if (!display) return;
    SDL_ShowCursor(SDL_ENABLE);
    display.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool display_is_open() { return display != nullptr; }

SDL_Window* display_window() { return display ? display->window.get() : nullptr; }

void display_present_if_due(uint64_t now_us) {
    if (!display) return;
    display_state& d = *display;
    if (now_us < d.next_present_us) return;
    // The next refresh falls a period on; after a long stall it counts from now.
    d.next_present_us += d.refresh_us;
    if (d.next_present_us <= now_us) d.next_present_us = now_us + d.refresh_us;

    take_picture(d);
    update_cursor(d);
    if (!d.redraw && d.now == d.last) return;
    convert_picture(d);
    if (!draw(d)) return;
    SDL_RenderPresent(d.renderer.get());
    if (timing_log_on()) timing_log("present", timing_clock_us());
    d.last = d.now;
    d.redraw = false;
}

uint64_t display_next_present_us() { return display ? display->next_present_us : 0; }

void display_window_event(const SDL_WindowEvent& event) {
    if (!display) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            update_refresh_rate(*display);
            display->redraw = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            display->redraw = true;
            break;
        default:
            break;
    }
}

void display_textures_lost() {
    if (!display) return;
    display->frame.reset();
    display->scaled.reset();
    display->redraw = true;
}

void display_toggle_fullscreen() {
    if (!display) return;
    SDL_Window* w = display->window.get();
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    display->redraw = true;
}

bool display_capture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!display) return false;
    display_state& d = *display;
    take_picture(d);
    convert_picture(d);
    if (!draw(d)) return false;
    if (SDL_GetRendererOutputSize(d.renderer.get(), &width, &height) != 0) return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const bool read = SDL_RenderReadPixels(d.renderer.get(), nullptr, SDL_PIXELFORMAT_RGB888,
                                           pixels.data(), width * 4) == 0;
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    d.redraw = true;  // the output now holds an unpresented picture
    return read;
}

driver_point display_window_to_driver(int wx, int wy) {
    int w = 960;
    int h = 720;
    if (display) SDL_GetWindowSize(display->window.get(), &w, &h);
    return window_to_driver(wx, wy, w, h);
}
