#include "machine/player/x11_output.h"

#include <bit>
#include <vector>

#include "machine/player/x11_window.h"

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xutil.h>

struct x11_output {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;  // over pixels; Xlib owns the record, not the pixels
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
};

namespace {

void forget_image(x11_output& out) {
    if (out.image == nullptr) return;
    out.image->data = nullptr;  // the pixels are ours
    XDestroyImage(out.image);
    out.image = nullptr;
}

}  // namespace

void x11_output_deleter::operator()(x11_output* out) const {
    forget_image(*out);
    if (out->gc != nullptr) XFreeGC(out->display, out->gc);
    delete out;
}

x11_output_ptr x11_output_for(SDL_Window* window) {
    const x11_window x = x11_window_of(window);
    if (x.display == nullptr) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return nullptr;
    // SDL makes its windows with a direct colour visual where there is one, with colour maps
    // that leave each component as it is: pixels show as they do through true colour.
    const Visual* v = attributes.visual;
    if (v == nullptr || (v->c_class != TrueColor && v->c_class != DirectColor) ||
        v->red_mask != 0xFF0000 || v->green_mask != 0x00FF00 || v->blue_mask != 0x0000FF)
        return nullptr;
    x11_output_ptr out(new x11_output);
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
        out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        out.image =
            XCreateImage(out.display, out.visual, static_cast<unsigned>(out.depth), ZPixmap, 0,
                         reinterpret_cast<char*>(out.pixels.data()), static_cast<unsigned>(w),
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
    XPutImage(out.display, out.window, out.gc, out.image, area.x, area.y, area.x, area.y,
              static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XFlush(out.display);
}

bool x11_output_read(x11_output& out, uint32_t* pixels, int w, int h) {
    XImage* shown = XGetImage(out.display, out.window, 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (shown == nullptr) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(shown, x, y)) & 0xFFFFFF;
    XDestroyImage(shown);
    return true;
}

#else

struct x11_output {};

void x11_output_deleter::operator()(x11_output* out) const { delete out; }

x11_output_ptr x11_output_for(SDL_Window*) { return nullptr; }

uint32_t* x11_output_pixels(x11_output&, int, int, int&, bool& fresh) {
    fresh = false;
    return nullptr;
}

void x11_output_put(x11_output&, const SDL_Rect&) {}

bool x11_output_read(x11_output&, uint32_t*, int, int) { return false; }

#endif
