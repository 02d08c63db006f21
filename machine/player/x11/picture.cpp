// The picture put straight into an X11 window through Xlib, for the software path: a presenter
// (presenter.h) with no renderer. SDL's software renderer waits for the X server's answer after
// every present, which costs the game a second wake-up for each picture; here the part that
// changed goes to the server as an image over the connection, and the game goes on without
// waiting.
//
// It takes a window whose visual is true or direct colour of 32 bits a pixel (with a direct
// colour map that leaves the components as they are, as SDL makes it). Where the visual takes 8
// bits of red, green and blue as the pixels hold them, they go to the server as they are;
// otherwise (10 bits a component on a screen of 30 bits, a visual of 32 with its alpha) each
// put turns the part put into the visual's own pixels first.
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "machine/player/hint_names.h"
#include "machine/player/presenter.h"
#include "machine/player/window_system.h"
#include "machine/player/x11/x11_window.h"

namespace {

// How the pixels (0x00RRGGBB, 32 bits each) become the window's: as they are, where the
// visual takes 8 bits of red, green and blue where they stand and nothing else; or each
// component widened or narrowed into the visual's own place, 32 bits a pixel, with the bits of
// the depth that no component takes (a 32-bit visual's alpha) set (a screen of 30 bits, 10 a
// component; a true-colour visual of 32 bits on a screen of 8).
enum class pixel_form { same, components };

// A component's place in a pixel of the visual.
struct component_place {
    int shift = 0;
    int bits = 0;

    static component_place of(unsigned long mask) {
        component_place c;
        c.shift = std::countr_zero(mask);
        c.bits = std::popcount(mask);
        return c;
    }
    // An 8-bit value in this place: its top bits repeated below where there are more than 8.
    uint32_t put(uint32_t v8) const {
        const uint32_t v = bits >= 8 ? v8 << (bits - 8) | v8 >> (16 - bits) : v8 >> (8 - bits);
        return v << shift;
    }
    // The 8-bit value of this place in a pixel, rounded.
    uint32_t take(unsigned long pixel) const {
        const unsigned long top = (1UL << bits) - 1;
        return static_cast<uint32_t>((((pixel >> shift) & top) * 255 + top / 2) / top);
    }
};

bool eight_bits_each(const Visual& v) {
    return v.red_mask == 0xFF0000 && v.green_mask == 0x00FF00 && v.blue_mask == 0x0000FF;
}

struct x11_picture final : presenter {
    SDL_Window* sdl_window = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    pixel_form form = pixel_form::same;
    component_place red, green, blue;
    uint32_t opaque = 0;  // the bits of the depth that no component takes
    // The window's image: over drawn where the pixels need no change, else over converted.
    // Xlib owns the record, not the bytes.
    XImage* image = nullptr;
    std::vector<uint32_t> drawn;      // the output's pixels, as the display draws them
    std::vector<uint32_t> converted;  // the parts put, as the visual takes them
    int w = 0;
    int h = 0;

    ~x11_picture() override {
        forget_image();
        if (gc != nullptr) XFreeGC(display, gc);
    }

    std::string_view name() const override { return "xlib"; }

    bool scales() const override { return false; }

    bool size(int& out_w, int& out_h) override {
        SDL_GetWindowSize(sdl_window, &out_w, &out_h);
        return out_w > 0 && out_h > 0;
    }

    // Made anew (and fresh set) when the size changes.
    uint32_t* pixels(int out_w, int out_h, int& pitch, bool& fresh) override {
        fresh = false;
        if (out_w <= 0 || out_h <= 0) return nullptr;
        if (image == nullptr || w != out_w || h != out_h) {
            forget_image();
            const size_t count = static_cast<size_t>(out_w) * static_cast<size_t>(out_h);
            drawn.assign(count, 0);
            std::vector<uint32_t>& shown = form == pixel_form::same ? drawn : converted;
            shown.assign(count, opaque);
            image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(shown.data()),
                                 static_cast<unsigned>(out_w), static_cast<unsigned>(out_h), 32,
                                 out_w * static_cast<int>(sizeof(uint32_t)));
            if (image == nullptr || image->bits_per_pixel != 32) {
                forget_image();
                return nullptr;
            }
            // The pixels are in this computer's byte order; Xlib turns them round for the server
            // where its order differs.
            image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
            w = out_w;
            h = out_h;
            fresh = true;
        }
        pitch = w;
        return drawn.data();
    }

    // The part goes to the server, which is not waited for.
    bool put(const SDL_Rect& area) override {
        if (image == nullptr || area.w <= 0 || area.h <= 0) return true;
        if (form == pixel_form::components) convert(area);
        XPutImage(display, window, gc, image, area.x, area.y, area.x, area.y,
                  static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
        XFlush(display);
        return true;
    }

    // From the X server (for tests and screenshots: it waits for the server's answer).
    bool read(uint32_t* shown_pixels, int out_w, int out_h) override {
        XImage* shown = XGetImage(display, window, 0, 0, static_cast<unsigned>(out_w),
                                  static_cast<unsigned>(out_h), AllPlanes, ZPixmap);
        if (shown == nullptr) return false;
        for (int y = 0; y < out_h; ++y)
            for (int x = 0; x < out_w; ++x) {
                const unsigned long p = XGetPixel(shown, x, y);
                const uint32_t rgb = form == pixel_form::same
                                         ? static_cast<uint32_t>(p) & 0xFFFFFF
                                         : red.take(p) << 16 | green.take(p) << 8 | blue.take(p);
                shown_pixels[static_cast<size_t>(y) * static_cast<size_t>(out_w) +
                             static_cast<size_t>(x)] = rgb;
            }
        XDestroyImage(shown);
        return true;
    }

    void forget_image() {
        if (image == nullptr) return;
        image->data = nullptr;  // the bytes are ours
        XDestroyImage(image);
        image = nullptr;
    }

    // The form the window's visual takes, and whether the output can show it at all. SDL makes
    // its windows with a direct colour visual where there is one, with colour maps that leave
    // each component as it is: pixels show as they do through true colour.
    bool choose_form(const Visual& v, int visual_depth) {
        if (v.c_class != TrueColor && v.c_class != DirectColor) return false;
        if (v.red_mask == 0 || v.green_mask == 0 || v.blue_mask == 0 || visual_depth > 32)
            return false;
        if (eight_bits_each(v) && visual_depth <= 24) {
            form = pixel_form::same;
            return true;
        }
        form = pixel_form::components;
        red = component_place::of(v.red_mask);
        green = component_place::of(v.green_mask);
        blue = component_place::of(v.blue_mask);
        const uint32_t all = visual_depth == 32 ? 0xFFFFFFFFu : (1u << visual_depth) - 1;
        opaque = all & ~static_cast<uint32_t>(v.red_mask | v.green_mask | v.blue_mask);
        return true;
    }

    // The area of the pixels, as the visual takes it, into the converted image.
    void convert(const SDL_Rect& area) {
        for (int y = area.y; y < area.y + area.h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = area.x; x < area.x + area.w; ++x) {
                const uint32_t p = drawn[row + static_cast<size_t>(x)];
                converted[row + static_cast<size_t>(x)] = opaque | red.put(p >> 16 & 0xFF) |
                                                          green.put(p >> 8 & 0xFF) |
                                                          blue.put(p & 0xFF);
            }
        }
    }
};

// The screen's own visual has a colour map of its own (8 bits of grey or of a palette): SDL's
// window would take a direct colour visual of 8 bits, whose pixels that map would show as a
// scramble. Where the screen also has a true colour visual of 8 bits a component, SDL is asked
// for that one (SDL_VIDEO_X11_VISUALID), and the server shows it through its own conversion,
// in grey on a grey screen. Asks the X server named by DISPLAY on a connection of its own;
// does nothing where SDL_VIDEO_X11_VISUALID is set.
void prefer_true_colour() {
    if (std::getenv("SDL_VIDEO_X11_VISUALID") != nullptr) return;  // a choice of its own
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return;
    const int screen = DefaultScreen(dpy);
    const Visual* screen_visual = DefaultVisual(dpy, screen);
    if (screen_visual->c_class != TrueColor && screen_visual->c_class != DirectColor) {
        XVisualInfo wanted{};
        wanted.screen = screen;
        wanted.c_class = TrueColor;
        int count = 0;
        XVisualInfo* visuals =
            XGetVisualInfo(dpy, VisualScreenMask | VisualClassMask, &wanted, &count);
        const XVisualInfo* best = nullptr;
        for (int i = 0; i < count; ++i) {
            const XVisualInfo& v = visuals[i];
            if (!eight_bits_each(*v.visual) || (v.depth != 24 && v.depth != 32)) continue;
            if (best == nullptr || (v.depth == 24 && best->depth != 24)) best = &v;
        }
        if (best != nullptr) {
            char id[24];
            std::snprintf(id, sizeof id, "0x%lx", best->visualid);
            setenv("SDL_VIDEO_X11_VISUALID", id, 0);
        }
        if (visuals != nullptr) XFree(visuals);
    }
    XCloseDisplay(dpy);
}

}  // namespace

void window_system_before_video() {
    // Asked before SDL opens the display: the visual the window is made with.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || *driver == '\0' || contains_name(driver, "x11")) prefer_true_colour();
}

presenter_ptr window_system_presenter(SDL_Window* window) {
    const x11_window x = x11_window_of(window);
    if (x.display == nullptr) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return nullptr;
    auto out = std::make_unique<x11_picture>();
    if (attributes.visual == nullptr || !out->choose_form(*attributes.visual, attributes.depth))
        return nullptr;
    out->sdl_window = window;
    out->display = x.display;
    out->window = x.window;
    out->visual = attributes.visual;
    out->depth = attributes.depth;
    out->gc = XCreateGC(out->display, out->window, 0, nullptr);
    if (out->gc == nullptr) return nullptr;
    // The pixels must be 32 bits each in an image of the window's depth.
    int pitch = 0;
    bool fresh = false;
    if (out->pixels(1, 1, pitch, fresh) == nullptr) return nullptr;
    return out;
}
