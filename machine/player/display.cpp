#include "machine/player/display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/common/backend.h"
#include "machine/common/pointer_arrow.h"
#include "machine/player/display_lost.h"
#include "machine/player/hint_names.h"
#include "machine/player/presenter.h"
#include "machine/player/scale.h"
#include "machine/player/stop_signals.h"
#include "machine/player/timing_log.h"
#include "machine/player/window.h"
#include "machine/player/window_system.h"

namespace {

constexpr int frame_w = 320;
constexpr int frame_h = 200;

// The picture as the display last looked at it.
struct taken_picture {
    std::array<unsigned char, frame_w * frame_h> frame{};
    std::array<uint8_t, 256 * 3> palette{};
    uint64_t dac_writes = UINT64_MAX;  // the machine's count when the palette was read
    uint8_t mask = 0xFF;  // the DAC's pixel mask, ANDed with each pixel before the lookup
    bool pointer = false;
    int pointer_x = 0;
    int pointer_y = 0;
};

// How long a new window may wait for a picture that is not all black before it shows what it
// has: the game clears the screen as it switches modes and loads its picture at once.
constexpr uint64_t first_picture_wait_us = 250'000;

struct display_state {
    // Destroyed in reverse order: the presenter (with its renderer), then the window.
    window_ptr window;
    presenter_ptr out;
    std::string renderer_name;
    uint64_t refresh_us = 1000000 / 60;
    uint64_t last_present_us = 0;
    uint64_t presents = 0;
    bool redraw = true;        // show the picture even if unchanged
    window_covering covering;  // fullscreen made by hand, where no window manager does it
    uint64_t opened_us = 0;
    // For the timing log: presents before the first picture that is not all black are marked
    // (the start-up's figure); once one has shown, no picture is looked at again.
    bool pictured = false;
    taken_picture now{};
    bool unshown = true;  // the picture taken has changed since the last present
    // The player points with a finger: the game's arrow is not drawn over the picture.
    bool finger = false;
    std::array<uint32_t, frame_w * frame_h> rgb{};
    // The picture the presenter's pixels hold, and whether they hold all of it, so that a draw
    // draws only the part that changed.
    std::array<uint32_t, frame_w * frame_h> rgb_drawn{};
    bool drawn_whole = false;
    sharp_scaler scaler;
};

// The open window, released only by display_close, on the program's own ways out; never by a
// destructor at exit, which may come from anywhere (from the window system's own library, with
// its server gone, where destroying the window would wait on the dead connection for ever).
std::unique_ptr<display_state>& display = *new std::unique_ptr<display_state>;

void update_refresh_rate(display_state& d) {
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(d.window.get());
    int hz = 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0) hz = 60;
    hz = std::clamp(hz, 24, 500);
    d.refresh_us = 1000000 / static_cast<uint64_t>(hz);
}

// The whole output is drawn and shown again at the next present, changed or not: the window,
// or the textures, may have lost what they held.
void draw_all_again(display_state& d) {
    d.redraw = true;
    d.drawn_whole = false;
}

template <typename T>
void take(T& kept, const T& now, bool& changed) {
    if (kept == now) return;
    kept = now;
    changed = true;
}

// Takes the frame, the palette and the pointer as they are now, noting when anything changed.
// The palette is read again only after a register was written.
void take_picture(display_state& d) {
    taken_picture& p = d.now;
    if (std::memcmp(p.frame.data(), vga_memory, p.frame.size()) != 0) {
        std::memcpy(p.frame.data(), vga_memory, p.frame.size());
        d.unshown = true;
    }
    if (p.dac_writes != dac_writes()) {
        p.dac_writes = dac_writes();
        std::array<uint8_t, 256 * 3> palette{};
        for (int reg = 0; reg < 256; ++reg) dac_read(reg, &palette[static_cast<size_t>(reg) * 3]);
        take(p.palette, palette, d.unshown);
    }
    take(p.mask, dac_pixel_mask(), d.unshown);
    const bool pointer = mouse_pointer_visible() && !d.finger;
    take(p.pointer, pointer, d.unshown);
    take(p.pointer_x, pointer ? mouse_x() : 0, d.unshown);
    take(p.pointer_y, pointer ? mouse_y() : 0, d.unshown);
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

// The part of the picture whose pixels differ between two pictures: the rows from the first
// to the last that differ, and the columns from the first to the last that differ in them.
output_area changed_area(const std::array<uint32_t, frame_w * frame_h>& a,
                         const std::array<uint32_t, frame_w * frame_h>& b) {
    auto at = [](int x, int y) {
        return static_cast<size_t>(y) * frame_w + static_cast<size_t>(x);
    };
    auto row_differs = [&](int y) {
        return std::memcmp(&a[at(0, y)], &b[at(0, y)], frame_w * sizeof(uint32_t)) != 0;
    };
    int top = 0;
    while (top < frame_h && !row_differs(top)) ++top;
    if (top == frame_h) return {};
    int bottom = frame_h;
    while (!row_differs(bottom - 1)) --bottom;
    int left = frame_w;
    int right = 0;
    for (int y = top; y < bottom; ++y) {
        int x = 0;
        while (x < left && a[at(x, y)] == b[at(x, y)]) ++x;
        left = x;
        x = frame_w;
        while (x > right && a[at(x - 1, y)] == b[at(x - 1, y)]) --x;
        right = x;
    }
    return {{left, right}, {top, bottom}};
}

// The part of the picture in changed (all of it when there is none) copied into pixels that hold
// the picture at its own size; returns that part.
SDL_Rect copy_picture(const std::array<uint32_t, frame_w * frame_h>& rgb, uint32_t* pixels,
                      int pitch, const std::optional<output_area>& changed) {
    const output_area a = changed ? *changed : output_area{{0, frame_w}, {0, frame_h}};
    if (a.empty()) return {};
    const size_t row_bytes = static_cast<size_t>(a.cols.end - a.cols.first) * sizeof(uint32_t);
    for (int y = a.rows.first; y < a.rows.end; ++y)
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch + a.cols.first,
                    &rgb[static_cast<size_t>(y) * frame_w + static_cast<size_t>(a.cols.first)],
                    row_bytes);
    return {a.cols.first, a.rows.first, a.cols.end - a.cols.first, a.rows.end - a.rows.first};
}

// The picture scaled into its place in the output's pixels (out_w x out_h), in one pass, the
// bars black; only the part showing what changed in the picture when there is a change, so that
// a light that blinks costs its own pixels. Returns the part of the output drawn.
SDL_Rect draw_scaled(display_state& d, uint32_t* pixels, int pitch, int out_w, int out_h,
                     const std::optional<output_area>& changed) {
    const view_rect r = letterbox(out_w, out_h);
    std::optional<output_area> part;  // in the picture's place; none: the whole output
    if (changed) part = output_showing(d.scaler, r.w, r.h, *changed);
    const SDL_Rect area =
        part ? SDL_Rect{r.x + part->cols.first, r.y + part->rows.first,
                        part->cols.end - part->cols.first, part->rows.end - part->rows.first}
             : SDL_Rect{0, 0, out_w, out_h};
    if (!part) {
        // The black bars around the picture.
        const size_t row_bytes = static_cast<size_t>(out_w) * sizeof(uint32_t);
        for (int y = 0; y < out_h; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            if (y < r.y || y >= r.y + r.h) {
                std::memset(row, 0, row_bytes);
            } else {
                std::memset(row, 0, static_cast<size_t>(r.x) * sizeof(uint32_t));
                const int right = r.x + r.w;
                std::memset(row + right, 0, static_cast<size_t>(out_w - right) * sizeof(uint32_t));
            }
        }
    }
    if (!part || !part->empty())
        scale_picture(d.scaler, d.rgb,
                      pixels + static_cast<ptrdiff_t>(r.y) * static_cast<ptrdiff_t>(pitch) + r.x,
                      pitch, r.w, r.h, part);
    return area;
}

// Draws the picture as taken into the presenter's pixels and puts what was drawn; false when it
// cannot. When the pixels hold the last picture drawn, only the part that changed is drawn.
bool draw(display_state& d) {
    convert_picture(d);
    presenter& out = *d.out;
    int out_w = 0;
    int out_h = 0;
    if (!out.size(out_w, out_h)) return false;
    const int w = out.scales() ? frame_w : out_w;
    const int h = out.scales() ? frame_h : out_h;
    int pitch = 0;
    bool fresh = false;
    uint32_t* pixels = out.pixels(w, h, pitch, fresh);
    if (pixels == nullptr) {
        d.drawn_whole = false;
        return false;
    }
    std::optional<output_area> changed;  // of the picture; none: all of it
    if (d.drawn_whole && !fresh) changed = changed_area(d.rgb, d.rgb_drawn);
    d.rgb_drawn = d.rgb;
    d.drawn_whole = true;
    const SDL_Rect area = out.scales() ? copy_picture(d.rgb, pixels, pitch, changed)
                                       : draw_scaled(d, pixels, pitch, w, h, changed);
    if (!out.put(area)) {
        d.drawn_whole = false;
        return false;
    }
    return true;
}

// Whether the picture as taken shows nothing but black.
bool all_black(display_state& d) {
    convert_picture(d);
    return std::all_of(d.rgb.begin(), d.rgb.end(), [](uint32_t p) { return p == 0; });
}

constexpr const char* window_title = "Light Recall";

window_ptr make_window() {
    return window_make(window_title, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
}

bool present(display_state& d, uint64_t now_us) {
    if (!draw(d)) return false;
    d.out->present();
    if (timing_log_on()) {
        const uint64_t shown_us = timing_clock_us();
        if (!d.pictured)
            d.pictured = std::any_of(d.rgb.begin(), d.rgb.end(), [](uint32_t p) { return p != 0; });
        timing_log(d.pictured ? "present" : "present black", shown_us);
    }
    d.unshown = false;
    d.redraw = false;
    d.last_present_us = now_us;
    ++d.presents;
    return true;
}

}  // namespace

bool video_driver_shows_nothing(const char* driver, const char* requested) {
    if (driver == nullptr) return true;
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy") return false;
    return requested == nullptr || !contains_name(requested, name);
}

void display_prepare() {
    if (!display) presenter_prepare();
}

bool display_open() {
    if (display) return true;
    presenter_choose();
    if (stop_signal_came()) return false;  // the game is to end: no window
    display_lost_ends_the_program();
    window_system_before_video();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "lightrecall: no display (%s)\n", SDL_GetError());
        return false;
    }
    if (video_driver_shows_nothing(SDL_GetCurrentVideoDriver(),
                                   SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        std::fprintf(stderr,
                     "lightrecall: no display found: start the game on an X11 or Wayland desktop "
                     "(SDL_VIDEODRIVER=dummy runs it without one)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Presents are paced here; a vsync'd present would hold up the game's polls.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    window_lost_ends_the_program();
    auto d = std::make_unique<display_state>();
    d->opened_us = backend_now_us();
    d->window = make_window();
    if (d->window) d->out = presenter_for(d->window, make_window);
    if (!d->window || !d->out) {
        std::fprintf(stderr, "lightrecall: no window (%s)\n", SDL_GetError());
        d.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window_lost_watch(d->window.get());
    d->renderer_name = d->out->name();
    SDL_SetWindowMinimumSize(d->window.get(), frame_w, frame_h);
    SDL_ShowWindow(d->window.get());
    // The game draws its own pointer, or none; the system's never shows over the picture.
    SDL_ShowCursor(SDL_DISABLE);
    // Characters come from the text the keyboard layout types.
    SDL_StartTextInput();
    update_refresh_rate(*d);
    // A window on a touch screen that the platform knows of is pointed at with fingers until a
    // mouse moves.
    d->finger = window_pointed_at_with_fingers();
    if (timing_log_on()) timing_log(("renderer " + d->renderer_name).c_str(), timing_clock_us());
    display = std::move(d);
    return true;
}

void display_close() {
    presenter_forget();  // the game ends before the choice was made: what it asked goes
    if (!display) return;
    SDL_ShowCursor(SDL_ENABLE);
    window_lost_watch(nullptr);  // the game's own end of its window
    display.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool display_is_open() { return display != nullptr; }

SDL_Window* display_window() { return display ? display->window.get() : nullptr; }

uint64_t display_update(uint64_t now_us) {
    if (!display) return UINT64_MAX;
    display_state& d = *display;
    take_picture(d);
    if (!d.redraw && !d.unshown) return UINT64_MAX;
    if (d.presents == 0 && now_us < d.opened_us + first_picture_wait_us && all_black(d))
        return d.opened_us + first_picture_wait_us;
    const uint64_t due = d.presents == 0 ? 0 : d.last_present_us + d.refresh_us;
    if (now_us < due) return due;
    if (!present(d, now_us)) {
        // Nothing could be drawn (a window of no size, say): try again a refresh later.
        d.last_present_us = now_us;
        return now_us + d.refresh_us;
    }
    return UINT64_MAX;
}

void display_window_event(const SDL_WindowEvent& event) {
    if (!display) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            update_refresh_rate(*display);
            [[fallthrough]];
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            draw_all_again(*display);
            break;
        default:
            break;
    }
}

void display_textures_lost() {
    if (!display) return;
    display->out->lost();
    draw_all_again(*display);
}

void display_toggle_fullscreen() {
    if (!display) return;
    draw_all_again(*display);
    window_toggle_fullscreen(display->window.get(), display->covering);
}

void display_pointer_by_finger(bool finger) {
    if (display) display->finger = finger;
}

const char* display_renderer_name() { return display ? display->renderer_name.c_str() : ""; }

uint64_t display_present_count() { return display ? display->presents : 0; }

uint64_t display_last_present_us() { return display ? display->last_present_us : 0; }

uint64_t display_refresh_us() { return display ? display->refresh_us : 0; }

bool display_capture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!display) return false;
    display_state& d = *display;
    take_picture(d);
    if (!draw(d) || !d.out->size(width, height)) return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const bool read = d.out->read(pixels.data(), width, height);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    d.redraw = true;  // the output now holds an unpresented picture
    return read;
}

driver_point display_window_to_driver(int wx, int wy) {
    int w = window_w;
    int h = window_h;
    if (display) SDL_GetWindowSize(display->window.get(), &w, &h);
    return window_to_driver(wx, wy, w, h);
}
