#include "machine/player/display.h"

#ifndef _WIN32  // Windows stopgap: the renderer question lives in the Windows room there
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "machine/common/backend.h"
#include "machine/player/display_lost.h"
#include "machine/player/page.h"
#include "machine/player/page_picture.h"
#include "machine/player/scale.h"
#include "machine/player/stop_signals.h"
#include "machine/player/timing_log.h"
#include "machine/player/window_manager.h"
#include "machine/player/x11_output.h"
#ifdef _WIN32
#include "machine/player/windows/renderer_question.h"
#endif

namespace {

constexpr int frame_w = 320;
constexpr int frame_h = 200;
constexpr int window_w = 960;
constexpr int window_h = 720;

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

// Whether a comma-separated list of names holds name, in any case.
bool contains_name(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (item.size() == name.size() &&
            std::equal(item.begin(), item.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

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
    // Destroyed in reverse order: textures, then the renderer, then the window.
    window_ptr window;
    renderer_ptr renderer;
    // Software renderer: the whole output, scaled by us. Accelerated: the picture at 320 x 200.
    texture_ptr frame;
    int frame_tex_w = 0;
    int frame_tex_h = 0;
    texture_ptr scaled;  // accelerated only: the picture at a whole multiple, scaled linearly
    // The software path on X11: the picture straight into the window, with no renderer.
    x11_output_ptr x11;
    int scaled_w = 0;
    int scaled_h = 0;
    bool software = false;
    std::string renderer_name;
    uint64_t refresh_us = 1000000 / 60;
    uint64_t last_present_us = 0;
    uint64_t presents = 0;
    bool redraw = true;  // show the picture even if unchanged
    // Fullscreen made by hand, where no window manager does it: the window as it was before.
    bool covering = false;
    SDL_Rect windowed{};
    uint64_t opened_us = 0;
    // For the timing log: presents before the first picture that is not all black are marked
    // (the start-up's figure); once one has shown, no picture is looked at again.
    bool pictured = false;
    taken_picture now{};
    bool unshown = true;  // the picture taken has changed since the last present
    // The player points with a finger: the game's arrow is not drawn over the picture.
    bool finger = false;
    std::array<uint32_t, frame_w * frame_h> rgb{};
    // The software path: the picture the output holds, and whether it holds all of it, so that
    // a present draws only the part that changed.
    std::array<uint32_t, frame_w * frame_h> rgb_drawn{};
    bool drawn_whole = false;
    sharp_scaler scaler;
};

// The open window, released only by display_close, on the program's own ways out; never by a
// destructor at exit, which may come from anywhere (from Xlib, with the X server gone, where
// destroying the window would wait on the dead connection for ever).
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

texture_ptr make_texture(display_state& d, int access, int w, int h, SDL_ScaleMode scale) {
    texture_ptr t(SDL_CreateTexture(d.renderer.get(), SDL_PIXELFORMAT_RGB888, access, w, h));
    if (t) {
        SDL_SetTextureScaleMode(t.get(), scale);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
    }
    return t;
}

bool frame_texture_for(display_state& d, int w, int h) {
    if (d.frame && d.frame_tex_w == w && d.frame_tex_h == h) return true;
    d.frame = make_texture(d, SDL_TEXTUREACCESS_STREAMING, w, h, SDL_ScaleModeNearest);
    d.frame_tex_w = d.frame ? w : 0;
    d.frame_tex_h = d.frame ? h : 0;
    return d.frame != nullptr;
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

// Where the software path draws: the pixels of the whole output, at pitch pixels a row; fresh
// when they hold nothing drawn yet.
struct software_output {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    bool fresh = false;
};

// On X11, the window's own image; elsewhere a texture of the output's size, which SDL's
// software renderer copies unscaled.
bool begin_software_output(display_state& d, int w, int h, software_output& out) {
    if (d.x11) {
        out.pixels = x11_output_pixels(*d.x11, w, h, out.pitch, out.fresh);
        return out.pixels != nullptr;
    }
    out.fresh = !d.frame || d.frame_tex_w != w || d.frame_tex_h != h;
    if (!frame_texture_for(d, w, h)) return false;
    // The software renderer's texture is its own memory: locking all of it copies nothing.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(d.frame.get(), nullptr, &pixels, &pitch) != 0) return false;
    out.pixels = static_cast<uint32_t*>(pixels);
    out.pitch = pitch / static_cast<int>(sizeof(uint32_t));
    return true;
}

// Shows the area drawn (none when it is empty).
bool end_software_output(display_state& d, const SDL_Rect& area) {
    if (d.x11) {
        x11_output_put(*d.x11, area);
        return true;
    }
    SDL_UnlockTexture(d.frame.get());
    if (area.w <= 0 || area.h <= 0) return true;
    return SDL_RenderCopy(d.renderer.get(), d.frame.get(), &area, &area) == 0;
}

// The software path: the bars black and the picture scaled into its place in one pass. When
// the output holds the last picture drawn, only the part showing what changed in the picture
// is drawn and shown: a light that blinks costs its own pixels.
bool draw_software(display_state& d, int out_w, int out_h) {
    software_output out;
    if (!begin_software_output(d, out_w, out_h, out)) {
        d.drawn_whole = false;
        return false;
    }
    const view_rect r = letterbox(out_w, out_h);
    std::optional<output_area> part;  // in the picture's place; none: the whole output
    if (d.drawn_whole && !out.fresh)
        part = output_showing(d.scaler, r.w, r.h, changed_area(d.rgb, d.rgb_drawn));
    d.rgb_drawn = d.rgb;
    d.drawn_whole = true;
    const SDL_Rect area =
        part ? SDL_Rect{r.x + part->cols.first, r.y + part->rows.first,
                        part->cols.end - part->cols.first, part->rows.end - part->rows.first}
             : SDL_Rect{0, 0, out_w, out_h};
    const int stride = out.pitch;
    if (!part) {
        // The black bars around the picture.
        const size_t row_bytes = static_cast<size_t>(out_w) * sizeof(uint32_t);
        for (int y = 0; y < out_h; ++y) {
            uint32_t* row = out.pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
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
        scale_picture(
            d.scaler, d.rgb,
            out.pixels + static_cast<ptrdiff_t>(r.y) * static_cast<ptrdiff_t>(stride) + r.x, stride,
            r.w, r.h, part);
    if (!end_software_output(d, area)) {
        d.drawn_whole = false;
        return false;
    }
    return true;
}

// The picture pre-scaled by whole factors to at least the size it takes in the window, so the
// final linear scaling blends only at pixel borders: sharp pixels, even rows and columns. Both
// steps are the GPU's.
SDL_Texture* scaled_texture(display_state& d, const view_rect& r) {
    if (!SDL_RenderTargetSupported(d.renderer.get())) return nullptr;
    const int kx = std::max(1, (r.w + frame_w - 1) / frame_w);
    const int ky = std::max(1, (r.h + frame_h - 1) / frame_h);
    if (kx == 1 && ky == 1) return nullptr;
    const int w = frame_w * kx;
    const int h = frame_h * ky;
    if (w == r.w && h == r.h) return nullptr;  // a whole multiple: nearest is exact
    if (!d.scaled || d.scaled_w != w || d.scaled_h != h) {
        d.scaled = make_texture(d, SDL_TEXTUREACCESS_TARGET, w, h, SDL_ScaleModeLinear);
        if (!d.scaled) return nullptr;
        d.scaled_w = w;
        d.scaled_h = h;
    }
    return d.scaled.get();
}

bool draw_accelerated(display_state& d, int out_w, int out_h) {
    if (!frame_texture_for(d, frame_w, frame_h)) return false;
    SDL_UpdateTexture(d.frame.get(), nullptr, d.rgb.data(), frame_w * sizeof(uint32_t));
    SDL_Renderer* renderer = d.renderer.get();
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

// Whether the picture as taken shows nothing but black.
bool all_black(display_state& d) {
    convert_picture(d);
    return std::all_of(d.rgb.begin(), d.rgb.end(), [](uint32_t p) { return p == 0; });
}

// The size of the output, in pixels: the window's, on X11 without a renderer.
bool output_size(display_state& d, int& w, int& h) {
    if (d.x11)
        SDL_GetWindowSize(d.window.get(), &w, &h);
    else if (!d.renderer || SDL_GetRendererOutputSize(d.renderer.get(), &w, &h) != 0)
        return false;
    return w > 0 && h > 0;
}

// Draws the picture as taken into the output; false when it cannot. On the page, hands it to
// the page, which draws it at the next animation frame.
bool draw(display_state& d) {
    convert_picture(d);
    if constexpr (on_the_page) {
        // Only the part that changed since the last picture handed over, all of it after
        // anything that may have spoilt the canvas.
        picture_part part;
        if (d.drawn_whole) {
            const output_area a = changed_area(d.rgb, d.rgb_drawn);
            part = {a.cols.first, a.rows.first, a.cols.end, a.rows.end};
        }
        d.rgb_drawn = d.rgb;
        d.drawn_whole = true;
        page_picture_show(d.rgb, part);
        return true;
    }
    int out_w = 0;
    int out_h = 0;
    if (!output_size(d, out_w, out_h)) return false;
    return d.software ? draw_software(d, out_w, out_h) : draw_accelerated(d, out_w, out_h);
}

constexpr const char* window_title = "Light Recall";

// The first window fits the screen's usable area (less its panels) with the frame the window
// manager puts around it, centred there. On the page the window is the canvas, as large as the
// page lays it out, with as many pixels as the screen has there.
window_ptr make_window() {
    constexpr Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (on_the_page) {
        return window_ptr(SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, window_w, window_h,
                                           flags | SDL_WINDOW_ALLOW_HIGHDPI));
    }
    SDL_Rect usable{0, 0, window_w, window_h};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // A window manager places a window by its frame's corner (the usual gravity), and with
    // none the frame is empty: either way the corner given is the frame's.
    const view_rect r =
        first_window({usable.x, usable.y, usable.w, usable.h}, window_frame_expected());
    return window_ptr(SDL_CreateWindow(window_title, r.x, r.y, r.w, r.h, flags));
}

#ifdef _WIN32  // Windows stopgap: no child there; the system's adapter answers at once
struct renderer_question {
    bool asked = false;
};
renderer_question question;

void ask_whether_opengl_is_software() { question.asked = true; }
void end_the_question() {}
bool opengl_is_software() { return display_draws_in_software(); }
#else
// Whether a renderer draws with the processor: SDL's own software renderer, or OpenGL on one of
// Mesa's software rasterizers (as on a desktop without a GPU, or a virtual display).
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    // The renderer's context is current once it is made.
    using gl_get_string = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<gl_get_string>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned gl_renderer = 0x1F01;
    const unsigned char* name = get_string(gl_renderer);
    return name != nullptr && gl_renderer_is_software(reinterpret_cast<const char*>(name));
}

// Whether OpenGL on this display draws with the processor, asked of a child process, so that
// the OpenGL libraries, the threads and the memory of a software rasterizer never enter the
// game's own process when they are not to be used. The question is put as early as the game
// lets the machine act (its first fade), and answered while the game goes on, so that the
// window need not wait for it. A child that cannot say in time, or cannot make an OpenGL
// renderer at all, counts as software. The child never outlives the game: it ends with it,
// and a signal that ends the game while the child is asked ends the child first.
struct renderer_question {
    bool asked = false;
    pid_t child = 0;  // while it has not answered
    uint64_t asked_us = 0;
    bool software = true;  // the answer
};
renderer_question question;

constexpr uint64_t question_time_us = 5'000'000;

void ask_whether_opengl_is_software() {
    question.asked = true;
    question.asked_us = backend_now_us();
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {  // no child: try OpenGL here, as SDL would
        question.software = false;
        return;
    }
    if (child == 0) {
        stop_signals_default();
#ifdef __linux__
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (getppid() != parent) _exit(1);  // the game has gone already
        display_lost_ends_the_program();
        int answer = 1;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
            SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (r != nullptr && !renders_in_software(r)) answer = 0;
        }
        _exit(answer);
    }
    question.child = child;
}

// The child is not to answer any more: it goes, and leaves no zombie.
void end_the_question() {
    if (question.child == 0) return;
    kill(question.child, SIGKILL);
    waitpid(question.child, nullptr, 0);
    question.child = 0;
}

// Waits for the child's answer as long as it may take.
void take_the_answer() {
    while (question.child != 0) {
        int status = 0;
        const pid_t done = waitpid(question.child, &status, WNOHANG);
        if (done == question.child) {
            question.software = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            question.child = 0;
            return;
        }
        if (done < 0) {
            question.child = 0;
            return;
        }
        if (stop_signal_came() || backend_now_us() - question.asked_us >= question_time_us) {
            end_the_question();
            return;
        }
        SDL_Delay(1);
    }
}

bool opengl_is_software() {
    if (!question.asked) ask_whether_opengl_is_software();
    take_the_answer();
    return question.software;
}
#endif

// Which renderer to make: the GPU's where there is one; without one, the software path, which
// costs far less than OpenGL emulated in software: on X11 the picture straight into the window
// (x11_output.h), elsewhere SDL's software renderer on a plain window framebuffer (no OpenGL
// behind it). SDL_RENDER_DRIVER, when set, chooses instead ("software" the software path).
// Decided before this process starts SDL's video, so that the question can be put to a child
// process.
enum class renderer_choice { sdl_default, accelerated, software, ask };

renderer_choice renderer_choice_without_asking() {
    // A page has no processes to ask: the browser has WebGL, or SDL draws on a 2D canvas.
    if (on_the_page) return renderer_choice::sdl_default;
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced != nullptr && *forced != '\0')
        return contains_name(forced, "software") ? renderer_choice::software
                                                 : renderer_choice::sdl_default;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (contains_name(driver, "dummy") || contains_name(driver, "offscreen")))
        return renderer_choice::software;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return renderer_choice::accelerated;  // no child then
    return renderer_choice::ask;
}

renderer_choice choose_renderer() {
    const renderer_choice choice = renderer_choice_without_asking();
    if (choice != renderer_choice::ask) return choice;
    return opengl_is_software() ? renderer_choice::software : renderer_choice::accelerated;
}

bool make_renderer(display_state& d, renderer_choice choice) {
    // The page draws the picture itself, at the browser's animation frames (page_picture.h).
    if constexpr (on_the_page) return page_picture_open();
    if (choice == renderer_choice::software) {
        d.x11 = x11_output_for(d.window.get());
        if (d.x11) return true;
    }
    if (choice != renderer_choice::software) {
        const Uint32 flags = choice == renderer_choice::accelerated ? SDL_RENDERER_ACCELERATED : 0;
        d.renderer.reset(SDL_CreateRenderer(d.window.get(), -1, flags));
        if (d.renderer) return true;
    }
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    d.renderer.reset(SDL_CreateRenderer(d.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (d.renderer) return true;
    // No plain framebuffer here (Wayland has none): whatever SDL can do.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    d.window = make_window();
    if (!d.window) return false;
    d.renderer.reset(SDL_CreateRenderer(d.window.get(), -1, 0));
    return d.renderer != nullptr;
}

bool present(display_state& d, uint64_t now_us) {
    if (!draw(d)) return false;
    if (d.renderer) SDL_RenderPresent(d.renderer.get());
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

bool gl_renderer_is_software(const char* gl_renderer) {
    if (gl_renderer == nullptr) return false;
    std::string name(gl_renderer);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

void display_prepare() {
    if (display || question.asked) return;
    if (renderer_choice_without_asking() == renderer_choice::ask) ask_whether_opengl_is_software();
}

bool display_open() {
    if (display) return true;
    const renderer_choice choice = choose_renderer();
    if (stop_signal_came()) return false;  // the game is to end: no window
    display_lost_ends_the_program();
    // Asked before SDL opens the display: the visual the window is made with.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!on_the_page && (driver == nullptr || *driver == '\0' || contains_name(driver, "x11")))
        x11_prefer_true_colour();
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
    // On the page the keys are the canvas's, which has the focus, not the whole page's.
    if (on_the_page) SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    window_lost_ends_the_program();
    auto d = std::make_unique<display_state>();
    d->opened_us = backend_now_us();
    d->window = make_window();
    if (!d->window || !make_renderer(*d, choice)) {
        std::fprintf(stderr, "lightrecall: no window (%s)\n", SDL_GetError());
        d.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window_lost_watch(d->window.get());
    if (d->x11) {
        d->software = true;
        d->renderer_name = "xlib";
    } else if (on_the_page) {
        d->renderer_name = "page";
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(d->renderer.get(), &info);
        d->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        d->renderer_name = info.name != nullptr ? info.name : "";
    }
    SDL_SetWindowMinimumSize(d->window.get(), frame_w, frame_h);
    SDL_ShowWindow(d->window.get());
    // The game draws its own pointer, or none; the system's never shows over the picture.
    SDL_ShowCursor(SDL_DISABLE);
    // Characters come from the text the keyboard layout types.
    SDL_StartTextInput();
    update_refresh_rate(*d);
    // A page on a touch screen is pointed at with fingers until a mouse moves.
    if constexpr (on_the_page) d->finger = page_points_with_fingers();
    if (timing_log_on()) timing_log(("renderer " + d->renderer_name).c_str(), timing_clock_us());
    display = std::move(d);
    return true;
}

void display_close() {
    end_the_question();  // the game ends before the answer came: the child goes with it
    if (!display) return;
    SDL_ShowCursor(SDL_ENABLE);
    window_lost_watch(nullptr);  // the game's own end of its window
    if constexpr (on_the_page) page_picture_close();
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
    display->frame.reset();
    display->frame_tex_w = display->frame_tex_h = 0;
    display->scaled.reset();
    draw_all_again(*display);
}

void display_toggle_fullscreen() {
    if (!display) return;
    if constexpr (on_the_page) return page_toggle_fullscreen();
    display_state& d = *display;
    SDL_Window* w = d.window.get();
    draw_all_again(d);
    if (d.covering) {
        // Back to the window it was.
        d.covering = false;
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, d.windowed.w, d.windowed.h);
        SDL_SetWindowPosition(w, d.windowed.x, d.windowed.y);
        return;
    }
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || window_manager_present(w)) {
        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // No window manager would act on fullscreen: the window itself covers its display.
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(w);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return;
    SDL_GetWindowPosition(w, &d.windowed.x, &d.windowed.y);
    SDL_GetWindowSize(w, &d.windowed.w, &d.windowed.h);
    d.covering = true;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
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
    if (!draw(d) || !output_size(d, width, height)) return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    bool read = false;
    if (d.x11) {
        read = x11_output_read(*d.x11, pixels.data(), width, height);
    } else {
        read = SDL_RenderReadPixels(d.renderer.get(), nullptr, SDL_PIXELFORMAT_RGB888,
                                    pixels.data(), width * 4) == 0;
    }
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
