#include "machine/player/display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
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
#include "machine/player/scale.h"
#include "machine/player/stop_signals.h"
#include "machine/player/timing_log.h"
#include "machine/player/window_manager.h"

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

// What was last shown, to leave an unchanged picture alone.
struct shown_picture {
    std::array<unsigned char, frame_w * frame_h> frame{};
    std::array<uint8_t, 256 * 3> palette{};
    uint8_t mask = 0xFF;  // the DAC's pixel mask, ANDed with each pixel before the lookup
    bool pointer = false;
    int pointer_x = 0;
    int pointer_y = 0;
};

// Whether two runs of n bytes (a multiple of eight) are the same, eight bytes at a time: the
// picture is compared at every look at the display, several times a tick while the game
// waits, and a byte at a time that costs a tenth of a millisecond each time on the page.
bool same_bytes(const unsigned char* a, const unsigned char* b, size_t n) {
    for (size_t i = 0; i < n; i += 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    return true;
}

bool same_picture(const shown_picture& a, const shown_picture& b) {
    static_assert(sizeof a.frame % 8 == 0 && sizeof a.palette % 8 == 0);
    return a.mask == b.mask && a.pointer == b.pointer && a.pointer_x == b.pointer_x &&
           a.pointer_y == b.pointer_y &&
           same_bytes(a.frame.data(), b.frame.data(), a.frame.size()) &&
           same_bytes(a.palette.data(), b.palette.data(), a.palette.size());
}

struct display_state {
    // Destroyed in reverse order: textures, then the renderer, then the window.
    window_ptr window;
    renderer_ptr renderer;
    // Software renderer: the whole output, scaled by us. Accelerated: the picture at 320 x 200.
    texture_ptr frame;
    int frame_tex_w = 0;
    int frame_tex_h = 0;
    texture_ptr scaled;  // accelerated only: the picture at a whole multiple, scaled linearly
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
    // For the timing log: presents before the first picture that is not all black are marked
    // (the start-up's figure); once one has shown, no picture is looked at again.
    bool pictured = false;
    shown_picture now{};
    shown_picture last{};
    std::array<uint32_t, frame_w * frame_h> rgb{};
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

// Software renderer: the whole output in one texture of its size, the bars black and the
// picture scaled into its place in one pass; the renderer then copies it unscaled.
bool draw_software(display_state& d, int out_w, int out_h) {
    if (!frame_texture_for(d, out_w, out_h)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(d.frame.get(), nullptr, &pixels, &pitch) != 0) return false;
    auto* out = static_cast<uint32_t*>(pixels);
    const int stride = pitch / static_cast<int>(sizeof(uint32_t));
    const view_rect r = letterbox(out_w, out_h);
    const size_t row_bytes = static_cast<size_t>(out_w) * sizeof(uint32_t);
    for (int y = 0; y < out_h; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (y < r.y || y >= r.y + r.h) {
            std::memset(row, 0, row_bytes);
        } else {
            std::memset(row, 0, static_cast<size_t>(r.x) * sizeof(uint32_t));
            const int right = r.x + r.w;
            std::memset(row + right, 0, static_cast<size_t>(out_w - right) * sizeof(uint32_t));
        }
    }
    scale_picture(d.scaler, d.rgb,
                  out + static_cast<size_t>(r.y) * static_cast<size_t>(stride) + r.x, stride, r.w,
                  r.h);
    SDL_UnlockTexture(d.frame.get());
    return SDL_RenderCopy(d.renderer.get(), d.frame.get(), nullptr, nullptr) == 0;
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

// Draws the picture as taken into the renderer's output; false when it cannot.
bool draw(display_state& d) {
    convert_picture(d);
    int out_w = 0;
    int out_h = 0;
    if (SDL_GetRendererOutputSize(d.renderer.get(), &out_w, &out_h) != 0 || out_w <= 0 ||
        out_h <= 0)
        return false;
    return d.software ? draw_software(d, out_w, out_h) : draw_accelerated(d, out_w, out_h);
}

// On the page the window is the canvas, as large as the page lays it out, with as many pixels
// as the screen has there.
window_ptr make_window() {
    const Uint32 page = on_the_page ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    return window_ptr(SDL_CreateWindow("lightrecall", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, window_w, window_h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | page));
}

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
// game's own process when they are not to be used. A child that cannot say in time, or cannot
// make an OpenGL renderer at all, counts as software. The child never outlives the game: it
// ends with it, and a signal that ends the game while the child is asked ends the child first.
bool opengl_is_software() {
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) return false;  // no child: try OpenGL here, as SDL would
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
    for (int waited_ms = 0; waited_ms < 5000; ++waited_ms) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (done < 0) return true;
        if (stop_signal_came()) break;
        SDL_Delay(1);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return true;
}

// Which renderer to make: the GPU's where there is one; without one, SDL's software renderer on
// a plain window framebuffer (no OpenGL behind it), which costs far less than OpenGL emulated
// in software. SDL_RENDER_DRIVER, when set, chooses instead. Decided before this process starts
// SDL's video, so that the question can be put to a child process.
enum class renderer_choice { sdl_default, accelerated, software };

renderer_choice choose_renderer() {
    // A page has no processes to ask: the browser has WebGL, or SDL draws on a 2D canvas.
    if (on_the_page) return renderer_choice::sdl_default;
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced != nullptr && *forced != '\0') return renderer_choice::sdl_default;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (contains_name(driver, "dummy") || contains_name(driver, "offscreen")))
        return renderer_choice::software;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return renderer_choice::accelerated;  // no child then
    return opengl_is_software() ? renderer_choice::software : renderer_choice::accelerated;
}

bool make_renderer(display_state& d, renderer_choice choice) {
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
    SDL_RenderPresent(d.renderer.get());
    if (timing_log_on()) {
        const uint64_t shown_us = timing_clock_us();
        if (!d.pictured)
            d.pictured = std::any_of(d.rgb.begin(), d.rgb.end(), [](uint32_t p) { return p != 0; });
        timing_log(d.pictured ? "present" : "present black", shown_us);
    }
    d.last = d.now;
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

bool display_open() {
    if (display) return true;
    const renderer_choice choice = choose_renderer();
    if (stop_signal_came()) return false;  // the game is to end: no window
    display_lost_ends_the_program();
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
    auto d = std::make_unique<display_state>();
    d->window = make_window();
    if (!d->window || !make_renderer(*d, choice)) {
        std::fprintf(stderr, "lightrecall: no window (%s)\n", SDL_GetError());
        d.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(d->renderer.get(), &info);
    d->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    d->renderer_name = info.name != nullptr ? info.name : "";
    SDL_SetWindowMinimumSize(d->window.get(), frame_w, frame_h);
    SDL_ShowWindow(d->window.get());
    // The game draws its own pointer, or none; the system's never shows over the picture.
    SDL_ShowCursor(SDL_DISABLE);
    // Characters come from the text the keyboard layout types.
    SDL_StartTextInput();
    update_refresh_rate(*d);
    if (timing_log_on()) timing_log(("renderer " + d->renderer_name).c_str(), timing_clock_us());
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

uint64_t display_update(uint64_t now_us) {
    if (!display) return UINT64_MAX;
    display_state& d = *display;
    take_picture(d);
    if (!d.redraw && same_picture(d.now, d.last)) return UINT64_MAX;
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
    display->frame_tex_w = display->frame_tex_h = 0;
    display->scaled.reset();
    display->redraw = true;
}

void display_toggle_fullscreen() {
    if (!display) return;
    display_state& d = *display;
    SDL_Window* w = d.window.get();
    d.redraw = true;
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

const char* display_renderer_name() { return display ? display->renderer_name.c_str() : ""; }

uint64_t display_present_count() { return display ? display->presents : 0; }

uint64_t display_last_present_us() { return display ? display->last_present_us : 0; }

uint64_t display_refresh_us() { return display ? display->refresh_us : 0; }

bool display_capture(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!display) return false;
    display_state& d = *display;
    take_picture(d);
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
    int w = window_w;
    int h = window_h;
    if (display) SDL_GetWindowSize(display->window.get(), &w, &h);
    return window_to_driver(wx, wy, w, h);
}
