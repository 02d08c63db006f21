// lightrecall-windowcheck: looks at the game's real window on an X server, for the end-to-end test.
//
// Usage:
//   lightrecall-windowcheck close WINDOW
//       asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)
//   lightrecall-windowcheck destroy WINDOW
//       destroys the window from this connection, as another client on the desktop may
//   lightrecall-windowcheck compare WINDOW SHOT.png [--wait SECONDS] [--save OUT.png]
//       compares the window, scaled back to 320 x 200, with a shot of the virtual machine;
//       with --wait, looks again every 50 ms until they agree or the time is up; --save writes
//       the window's last look, scaled, as a PNG
//   lightrecall-windowcheck sharp WINDOW SHOT.png --presenter software|gpu [--wait SECONDS]
//                           [--save OUT.png]
//       compares every pixel of the window, at its own size, with the shot scaled to that size
//       as the game's presenter named scales it (sharp.h): a picture the game drew itself at the
//       window's real pixels agrees, one stretched by the system (blurred) or drawn at another
//       size does not; waiting and saving (at the window's size) as compare does
//   lightrecall-windowcheck arrow WINDOW [--wait SECONDS] [--save OUT.png]
//       whether the window shows the game's arrow at the X pointer's position, looking again
//       in the same way
//   lightrecall-windowcheck place WINDOW
//       prints where the window stands on the screen, frame and all: "x y w h" of the frame
//       (the window with the borders and title bar its window manager put around it), then
//       "x y w h" of the window itself, then the screen's "w h", on one line
//   lightrecall-windowcheck wm SECONDS
//       waits until a window manager has announced itself on the screen, for SECONDS at most
//   lightrecall-windowcheck panel HEIGHT
//       stands in for a desktop's panel: a dock window HEIGHT pixels high along the bottom of
//       the screen, which reserves that strip (a strut) so that windows are kept off it; it
//       prints "ready" once the window manager's work area leaves the strip out (10 s at most),
//       and stays until the program is ended
//
// The window is scaled back by taking each picture pixel's colour at the centre of its place in
// the window (the 4:3 view inside any bars). Everything the player sees is compared, the game's
// pointer included (the shots draw it too). One difference is allowed for, since the window and
// the virtual machine run the same screens at their own moments: a pixel lit in one and unlit
// in the other (the lit and unlit colours of the same light) agrees; the attract-mode blinkers
// light them at random on both.
// WINDOW is the X window id (decimal, or hexadecimal with 0x). Exit status: 0 when the window
// agrees (or was asked to close, or destroyed), 1 when it does not (or there is no such
// window), 2 for bad arguments or no X server.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/png/png.h"
#include "base/state.h"
#include "machine/common/pointer_arrow.h"
#include "machine/player/view.h"
#include "shell/program.h"
#include "tools/window_check/sharp.h"

namespace {

constexpr int picture_w = 320;
constexpr int picture_h = 200;
constexpr int light_count = 12;
constexpr auto look_again = std::chrono::milliseconds(50);

struct picture {
    std::vector<rgb> pixels = std::vector<rgb>(picture_w * picture_h);
    bool pointer_in = false;  // the X pointer is over the window, at this driver position
    driver_point pointer{0, 0};
};

// An X error (a window gone between two looks, say) fails the request, not the program.
bool x_failed = false;
int On_X_Error(Display*, XErrorEvent*) {
    x_failed = true;
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: lightrecall-windowcheck close WINDOW\n"
                 "       lightrecall-windowcheck destroy WINDOW\n"
                 "       lightrecall-windowcheck compare WINDOW SHOT.png [--wait SECONDS] "
                 "[--save OUT.png]\n"
                 "       lightrecall-windowcheck sharp WINDOW SHOT.png --presenter software|gpu "
                 "[--wait SECONDS] [--save OUT.png]\n"
                 "       lightrecall-windowcheck arrow WINDOW [--wait SECONDS] [--save OUT.png]\n"
                 "       lightrecall-windowcheck place WINDOW\n"
                 "       lightrecall-windowcheck wm SECONDS\n"
                 "       lightrecall-windowcheck panel HEIGHT\n");
    return 2;
}

// The 8-bit component of a pixel under mask, rounded (a 10-bit component of 4 is 1).
uint8_t Component(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// The window's whole image as the X server holds it, and the window's attributes; null when it
// cannot be read. The caller destroys the image.
XImage* Grab(Display* dpy, Window w, XWindowAttributes& a) {
    x_failed = false;
    if (XGetWindowAttributes(dpy, w, &a) == 0 || x_failed || a.width <= 0 || a.height <= 0)
        return nullptr;
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image != nullptr && x_failed) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

// The colour of the grabbed image's pixel at x, y.
rgb PixelAt(XImage* image, const XWindowAttributes& a, int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    return {Component(p, a.visual->red_mask), Component(p, a.visual->green_mask),
            Component(p, a.visual->blue_mask)};
}

// The window as the player sees it, scaled back to the picture; false when it cannot be read.
bool Look(Display* dpy, Window w, picture& out) {
    XWindowAttributes a;
    XImage* image = Grab(dpy, w, a);
    if (image == nullptr) return false;
    const view_rect r = letterbox(a.width, a.height);
    for (int py = 0; py < picture_h; ++py) {
        const int wy = r.y + static_cast<int>((2LL * py + 1) * r.h / (2 * picture_h));
        for (int px = 0; px < picture_w; ++px) {
            const int wx = r.x + static_cast<int>((2LL * px + 1) * r.w / (2 * picture_w));
            out.pixels[static_cast<size_t>(py * picture_w + px)] = PixelAt(image, a, wx, wy);
        }
    }
    XDestroyImage(image);

    Window root, child;
    int root_x, root_y, win_x, win_y;
    unsigned mask;
    out.pointer_in =
        XQueryPointer(dpy, w, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask) != 0 &&
        win_x >= 0 && win_y >= 0 && win_x < a.width && win_y < a.height;
    out.pointer = window_to_driver(win_x, win_y, a.width, a.height);
    return true;
}

// The window at its own size, every pixel as the player sees it.
struct full_look {
    int w = 0, h = 0;
    std::vector<rgb> pixels;
};

bool Look(Display* dpy, Window w, full_look& out) {
    XWindowAttributes a;
    XImage* image = Grab(dpy, w, a);
    if (image == nullptr) return false;
    out.w = a.width;
    out.h = a.height;
    out.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + x] =
                PixelAt(image, a, x, y);
    XDestroyImage(image);
    return true;
}

// The lit and unlit colours of the twelve lights, widened to 8 bits as the window shows them.
struct light_colours {
    std::array<rgb, light_count> lit, unlit;
};

light_colours Lights() {
    Fill_Color_Buttons();
    auto eight = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
    light_colours c;
    for (int n = 0; n < light_count; ++n) {
        const RGB_color& b = Color_Button[n];
        c.lit[n] = {eight(b.red_on), eight(b.green_on), eight(b.blue_on)};
        c.unlit[n] = {eight(b.red_off), eight(b.green_off), eight(b.blue_off)};
    }
    return c;
}

bool Same_Light(const light_colours& c, const rgb& a, const rgb& b) {
    for (int n = 0; n < light_count; ++n) {
        const bool a_in = a == c.lit[n] || a == c.unlit[n];
        const bool b_in = b == c.lit[n] || b == c.unlit[n];
        if (a_in && b_in) return true;
    }
    return false;
}

// How many pixels differ; the first one in first.
int Differences(const picture& window, const std::vector<uint8_t>& shot, const light_colours& c,
                int& first) {
    int count = 0;
    first = -1;
    for (int i = 0; i < picture_w * picture_h; ++i) {
        const rgb& w = window.pixels[static_cast<size_t>(i)];
        const rgb s = {shot[i * 3u], shot[i * 3u + 1], shot[i * 3u + 2]};
        if (w == s || Same_Light(c, w, s)) continue;
        if (count++ == 0) first = i;
    }
    return count;
}

bool Save(const picture& p, const std::string& path) {
    std::vector<uint8_t> bytes;
    bytes.reserve(p.pixels.size() * 3);
    for (const rgb& c : p.pixels) bytes.insert(bytes.end(), c.begin(), c.end());
    return write_png_rgb(path, picture_w, picture_h, bytes.data());
}

bool Save(const full_look& p, const std::string& path) {
    std::vector<uint8_t> bytes;
    bytes.reserve(p.pixels.size() * 3);
    for (const rgb& c : p.pixels) bytes.insert(bytes.end(), c.begin(), c.end());
    return write_png_rgb(path, p.w, p.h, bytes.data());
}

bool Read_Window(const char* text, Window& w) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (*text == '\0' || *end != '\0' || v == 0) return false;
    w = static_cast<Window>(v);
    return true;
}

int Close(Display* dpy, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XSync(dpy, False);
    if (x_failed) std::fprintf(stderr, "lightrecall-windowcheck: no window 0x%lx\n", w);
    return x_failed ? 1 : 0;
}

int Destroy(Display* dpy, Window w) {
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    if (x_failed) std::fprintf(stderr, "lightrecall-windowcheck: no window 0x%lx\n", w);
    return x_failed ? 1 : 0;
}

// Whether the look shows the game's arrow at the X pointer's position: drawing it there once
// more changes nothing.
bool Arrow_Seen(const picture& look) {
    if (!look.pointer_in) return false;
    std::vector<uint32_t> now(look.pixels.size());
    for (size_t i = 0; i < now.size(); ++i)
        now[i] = uint32_t{look.pixels[i][0]} << 16 | uint32_t{look.pixels[i][1]} << 8 |
                 look.pixels[i][2];
    std::vector<uint32_t> drawn = now;
    draw_pointer(drawn, look.pointer.x, look.pointer.y);
    return drawn == now;
}

struct look_options {
    double wait_seconds = 0;
    std::string save_path;
    std::string presenter;
};

bool Read_Options(int argc, char** argv, int from, look_options& o) {
    for (int i = from; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--wait" && i + 1 < argc) {
            o.wait_seconds = std::atof(argv[++i]);
        } else if (arg == "--save" && i + 1 < argc) {
            o.save_path = argv[++i];
        } else if (arg == "--presenter" && i + 1 < argc) {
            o.presenter = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// Looks at the window until good(look) holds or the time is up; false when it could never be
// read.
template <class Seen, class Good>
bool Look_Until(Display* dpy, Window w, const look_options& o, Seen& look, Good good) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(o.wait_seconds * 1000));
    bool seen = false;
    for (;;) {
        if (Look(dpy, w, look)) {
            seen = true;
            if (good(look)) break;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(look_again);
    }
    if (!o.save_path.empty() && seen) Save(look, o.save_path);
    if (!seen) std::fprintf(stderr, "lightrecall-windowcheck: cannot read window 0x%lx\n", w);
    return seen;
}

int Arrow(Display* dpy, Window w, int argc, char** argv) {
    look_options o;
    if (!Read_Options(argc, argv, 3, o)) return usage();
    picture look;
    if (!Look_Until(dpy, w, o, look, Arrow_Seen)) return 1;
    if (Arrow_Seen(look)) return 0;
    std::fprintf(stderr, "lightrecall-windowcheck: no arrow at the pointer (driver %d, %d%s)\n",
                 look.pointer.x, look.pointer.y, look.pointer_in ? "" : ", outside the window");
    return 1;
}

int Compare(Display* dpy, Window w, int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string shot_path = argv[3];
    look_options o;
    if (!Read_Options(argc, argv, 4, o)) return usage();
    int width = 0, height = 0;
    std::vector<uint8_t> shot;
    if (!read_png_rgb(shot_path, width, height, shot) || width != picture_w ||
        height != picture_h) {
        std::fprintf(stderr, "lightrecall-windowcheck: %s is no 320 x 200 shot\n",
                     shot_path.c_str());
        return 2;
    }
    const light_colours lights = Lights();
    picture look;
    int differ = 0, first = -1;
    const bool seen = Look_Until(dpy, w, o, look, [&](const picture& p) {
        differ = Differences(p, shot, lights, first);
        return differ == 0;
    });
    if (!seen) return 1;
    if (differ == 0) return 0;
    const rgb& a = look.pixels[static_cast<size_t>(first)];
    std::fprintf(stderr,
                 "lightrecall-windowcheck: the window differs from %s in %d pixels; the first at "
                 "(%d, %d): window %d %d %d, shot %d %d %d\n",
                 shot_path.c_str(), differ, first % picture_w, first / picture_w, a[0], a[1], a[2],
                 shot[first * 3u], shot[first * 3u + 1], shot[first * 3u + 2]);
    return 1;
}

int Sharp(Display* dpy, Window w, int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string shot_path = argv[3];
    look_options o;
    if (!Read_Options(argc, argv, 4, o) || (o.presenter != "software" && o.presenter != "gpu"))
        return usage();
    const presenter_scaling scaling =
        o.presenter == "gpu" ? presenter_scaling::gpu : presenter_scaling::software;
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    if (!read_png_rgb(shot_path, width, height, bytes) || width != picture_w ||
        height != picture_h) {
        std::fprintf(stderr, "lightrecall-windowcheck: %s is no 320 x 200 shot\n",
                     shot_path.c_str());
        return 2;
    }
    std::vector<rgb> shot(static_cast<size_t>(picture_w * picture_h));
    for (size_t i = 0; i < shot.size(); ++i)
        shot[i] = {bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2]};
    const light_colours c = Lights();
    std::vector<light_pair> lights;
    for (int n = 0; n < light_count; ++n) lights.push_back({c.lit[n], c.unlit[n]});
    full_look look;
    sharp_verdict v;
    const bool seen = Look_Until(dpy, w, o, look, [&](const full_look& l) {
        v = Compare_Sharp(l.pixels, l.w, l.h, shot, scaling, lights);
        return v.differ == 0;
    });
    if (!seen) return 1;
    if (v.differ == 0) return 0;
    std::fprintf(stderr,
                 "lightrecall-windowcheck: the %d x %d window differs from %s scaled by the %s "
                 "presenter in %d pixels; the first at (%d, %d)%s: window %d %d %d, scaled %d %d "
                 "%d\n",
                 look.w, look.h, shot_path.c_str(), o.presenter.c_str(), v.differ, v.first_x,
                 v.first_y, v.mixed ? ", across an edge" : "", v.seen[0], v.seen[1], v.seen[2],
                 v.expected[0], v.expected[1], v.expected[2]);
    return 1;
}

// The borders a window manager put around w (_NET_FRAME_EXTENTS: left, right, top, bottom),
// or none.
std::array<long, 4> Frame_Extents(Display* dpy, Window w) {
    std::array<long, 4> extents{};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(dpy, "_NET_FRAME_EXTENTS", True);
    if (name != None &&
        XGetWindowProperty(dpy, w, name, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        for (size_t i = 0; i < 4; ++i) extents[i] = v[i];
    }
    if (data != nullptr) XFree(data);
    return extents;
}

int Place(Display* dpy, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || x_failed) return 1;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    const std::array<long, 4> e = Frame_Extents(dpy, w);
    std::printf("%ld %ld %ld %ld %d %d %d %d %d %d\n", x - e[0], y - e[2], a.width + e[0] + e[1],
                a.height + e[2] + e[3], x, y, a.width, a.height, DisplayWidth(dpy, 0),
                DisplayHeight(dpy, 0));
    return x_failed ? 1 : 0;
}

// A dock along the bottom of the screen, reserving height pixels there, until the end.
int Panel(Display* dpy, int height) {
    const int screen_w = DisplayWidth(dpy, 0), screen_h = DisplayHeight(dpy, 0);
    const Window root = DefaultRootWindow(dpy);
    const Window dock =
        XCreateSimpleWindow(dpy, root, 0, screen_h - height, static_cast<unsigned>(screen_w),
                            static_cast<unsigned>(height), 0, 0, 0x404040);
    // Where it stands, as a panel asks: without it a window manager may place it as any new
    // window (openbox centres it), over the windows it is to stand clear of.
    XSizeHints place{};
    place.flags = USPosition | PPosition;
    place.x = 0;
    place.y = screen_h - height;
    XSetWMNormalHints(dpy, dock, &place);
    const Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock_type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(dpy, dock, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock_type), 1);
    // left, right, top, bottom, then the start and end of each strip along its edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, screen_w - 1};
    XChangeProperty(dpy, dock, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(dpy, dock, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(dpy, dock);
    XFlush(dpy);
    // Ready once the window manager keeps windows off the strip: its work area (_NET_WORKAREA,
    // x y w h of the first desktop) ends above it.
    const Atom workarea = XInternAtom(dpy, "_NET_WORKAREA", False);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool ready = false; !ready && std::chrono::steady_clock::now() < until;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, root, workarea, 0, 4, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            type == XA_CARDINAL && format == 32 && items == 4) {
            const auto* area = reinterpret_cast<const long*>(data);
            ready = area[1] + area[3] <= screen_h - height;
        }
        if (data != nullptr) XFree(data);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
    }
}

// Whether a window manager has announced itself within seconds (_NET_SUPPORTING_WM_CHECK on
// the root window, naming a window that has the same property).
int Window_Manager(Display* dpy, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool there =
            XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            type == XA_WINDOW && items == 1;
        if (data != nullptr) XFree(data);
        if (there) return 0;
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(look_again);
    }
    std::fprintf(stderr, "lightrecall-windowcheck: no window manager came\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    Window w = 0;
    const bool panel = command == "panel" && std::atoi(argv[2]) > 0;
    const bool wm = command == "wm";
    if (!panel && !wm &&
        (!Read_Window(argv[2], w) ||
         (command != "close" && command != "destroy" && command != "compare" &&
          command != "sharp" && command != "arrow" && command != "place")))
        return usage();
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "lightrecall-windowcheck: no X server (DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler(On_X_Error);
    if (panel) return Panel(dpy, std::atoi(argv[2]));
    if (wm) {
        const int status = Window_Manager(dpy, std::atof(argv[2]));
        XCloseDisplay(dpy);
        return status;
    }
    const int status = command == "close"     ? Close(dpy, w)
                       : command == "destroy" ? Destroy(dpy, w)
                       : command == "arrow"   ? Arrow(dpy, w, argc, argv)
                       : command == "place"   ? Place(dpy, w)
                       : command == "sharp"   ? Sharp(dpy, w, argc, argv)
                                              : Compare(dpy, w, argc, argv);
    XCloseDisplay(dpy);
    return status;
}
