#include "machine/player/x11_output.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "machine/player/x11_window.h"

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

struct x11_output {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    pixel_form form = pixel_form::same;
    component_place red, green, blue;
    uint32_t opaque = 0;  // the bits of the depth that no component takes
    // The window's image: over pixels where they need no change, else over converted. Xlib
    // owns the record, not the bytes.
    XImage* image = nullptr;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> converted;  // the parts put, as the visual takes them
    int w = 0;
    int h = 0;
};

namespace {

void forget_image(x11_output& out) {
    if (out.image == nullptr) return;
    out.image->data = nullptr;  // the bytes are ours
    XDestroyImage(out.image);
    out.image = nullptr;
}

bool eight_bits_each(const Visual& v) {
    return v.red_mask == 0xFF0000 && v.green_mask == 0x00FF00 && v.blue_mask == 0x0000FF;
}

// The form the window's visual takes, and whether the output can show it at all. SDL makes its
// windows with a direct colour visual where there is one, with colour maps that leave each
// component as it is: pixels show as they do through true colour.
bool choose_form(x11_output& out, const Visual& v, int depth) {
    if (v.c_class != TrueColor && v.c_class != DirectColor) return false;
    if (v.red_mask == 0 || v.green_mask == 0 || v.blue_mask == 0 || depth > 32) return false;
    if (eight_bits_each(v) && depth <= 24) {
        out.form = pixel_form::same;
        return true;
    }
    out.form = pixel_form::components;
    out.red = component_place::of(v.red_mask);
    out.green = component_place::of(v.green_mask);
    out.blue = component_place::of(v.blue_mask);
    const uint32_t all = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    out.opaque = all & ~static_cast<uint32_t>(v.red_mask | v.green_mask | v.blue_mask);
    return true;
}

// The area of the pixels, as the visual takes it, into the converted image.
void convert(x11_output& out, const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(out.w);
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint32_t p = out.pixels[row + static_cast<size_t>(x)];
            out.converted[row + static_cast<size_t>(x)] = out.opaque | out.red.put(p >> 16 & 0xFF) |
                                                          out.green.put(p >> 8 & 0xFF) |
                                                          out.blue.put(p & 0xFF);
        }
    }
}

}  // namespace

void x11_output_deleter::operator()(x11_output* out) const {
    forget_image(*out);
    if (out->gc != nullptr) XFreeGC(out->display, out->gc);
    delete out;
}

void x11_prefer_true_colour() {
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

x11_output_ptr x11_output_for(SDL_Window* window) {
    const x11_window x = x11_window_of(window);
    if (x.display == nullptr) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return nullptr;
    x11_output_ptr out(new x11_output);
    if (attributes.visual == nullptr || !choose_form(*out, *attributes.visual, attributes.depth))
        return nullptr;
    out->display = x.display;
    out->window = x.window;
    out->visual = attributes.visual;
    out->depth = attributes.depth;
    out->gc = XCreateGC(out->display, out->window, 0, nullptr);
    if (out->gc == nullptr) return nullptr;
    // The pixels must be 32 bits each in an image of the window's depth.
    int pitch = 0;
    bool fresh = false;
    if (x11_output_pixels(*out, 1, 1, pitch, fresh) == nullptr) return nullptr;
    return out;
}

uint32_t* x11_output_pixels(x11_output& out, int w, int h, int& pitch, bool& fresh) {
    fresh = false;
    if (w <= 0 || h <= 0) return nullptr;
    if (out.image == nullptr || out.w != w || out.h != h) {
        forget_image(out);
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        out.pixels.assign(count, 0);
        std::vector<uint32_t>& shown = out.form == pixel_form::same ? out.pixels : out.converted;
        shown.assign(count, out.opaque);
        out.image =
            XCreateImage(out.display, out.visual, static_cast<unsigned>(out.depth), ZPixmap, 0,
                         reinterpret_cast<char*>(shown.data()), static_cast<unsigned>(w),
                         static_cast<unsigned>(h), 32, w * static_cast<int>(sizeof(uint32_t)));
        if (out.image == nullptr || out.image->bits_per_pixel != 32) {
            forget_image(out);
            return nullptr;
        }
        // The pixels are in this computer's byte order; Xlib turns them round for the server
        // where its order differs.
        out.image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        out.w = w;
        out.h = h;
        fresh = true;
    }
    pitch = w;
    return out.pixels.data();
}

void x11_output_put(x11_output& out, const SDL_Rect& area) {
    if (out.image == nullptr || area.w <= 0 || area.h <= 0) return;
    if (out.form == pixel_form::components) convert(out, area);
    XPutImage(out.display, out.window, out.gc, out.image, area.x, area.y, area.x, area.y,
              static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XFlush(out.display);
}

bool x11_output_read(x11_output& out, uint32_t* pixels, int w, int h) {
    XImage* shown = XGetImage(out.display, out.window, 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (shown == nullptr) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(shown, x, y);
            const uint32_t rgb =
                out.form == pixel_form::same
                    ? static_cast<uint32_t>(p) & 0xFFFFFF
                    : out.red.take(p) << 16 | out.green.take(p) << 8 | out.blue.take(p);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = rgb;
        }
    XDestroyImage(shown);
    return true;
}

#else

struct x11_output {};

void x11_output_deleter::operator()(x11_output* out) const { delete out; }

void x11_prefer_true_colour() {}

x11_output_ptr x11_output_for(SDL_Window*) { return nullptr; }

uint32_t* x11_output_pixels(x11_output&, int, int, int&, bool& fresh) {
    fresh = false;
    return nullptr;
}

void x11_output_put(x11_output&, const SDL_Rect&) {}

bool x11_output_read(x11_output&, uint32_t*, int, int) { return false; }

#endif
