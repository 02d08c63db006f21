// The mouse driver behind int 33h, and software interrupts in general.
//
// The pointer is shown or hidden, as the last show or hide asked: a show makes it visible (an
// already visible pointer stays as it is), a hide hides it, and a reset hides it. The game
// hides the pointer before it draws a screen and shows it once the picture is up on the
// screens that take clicks, so the pointer is seen exactly there.
//
// Each press of a button is reported to one read of the state (function 3), and a click is
// acted on at its press, once:
//   - the read after a press sees the button down, even when it was let go again before that
//     read (a tap, a touch, a click made while the game was busy), and sees it where it was
//     pressed, even when the pointer has moved on since: a click acts where it was made;
//   - the left button then reads up to every later read until it is pressed again, so that a
//     button held down chooses once, and a click that changes the screen does not act again on
//     the next one;
//   - the right button reads down for as long as it is held, so that the left button pressed
//     with it is never the left button alone;
//   - showing the pointer forgets the presses no read has seen yet: they were made before the
//     screen was up (a click on a page, or while the picture was put up), and a button held at
//     that moment acts only when pressed again.
#include <algorithm>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

constexpr int mouse_interrupt = 0x33;
constexpr uint16_t mouse_present = 0xFFFF;
constexpr uint16_t mouse_button_count = 2;
constexpr int left_bit = 1;
constexpr int right_bit = 2;

struct mouse_state {
    int x = 0;        // 0..639
    int y = 0;        // 0..199
    int held = 0;     // the buttons down at this moment
    int unread = 0;   // buttons pressed since the last read, not yet reported
    int press_x = 0;  // where the last of them was pressed
    int press_y = 0;
    bool visible = false;
    uint16_t sensitivity_x = 50, sensitivity_y = 50, double_speed = 50;
};

mouse_state mouse;

void set_visible(bool visible) {
    if (mouse.visible == visible) return;
    mouse.visible = visible;
    backend_pointer_changed(visible);
}

// What a read reports, and what it has then reported.
uint16_t read_buttons() {
    const int reported = mouse.unread | (mouse.held & right_bit);
    mouse.unread = 0;
    return static_cast<uint16_t>(reported);
}

void mouse_function(REGS& r) {
    switch (r.x.ax) {
        case 0x00:  // reset: pointer hidden; the position and buttons stay what the hand holds
            set_visible(false);
            mouse.unread = 0;
            r.x.ax = mouse_present;
            r.x.bx = mouse_button_count;
            break;
        case 0x01:  // show: the screen is up, and only presses from now on count on it
            set_visible(true);
            mouse.unread = 0;
            break;
        case 0x02:  // hide
            set_visible(false);
            break;
        case 0x03:  // position and buttons
            machine_service_point(poll_kind::mouse);
            r.x.cx = static_cast<uint16_t>(mouse.unread != 0 ? mouse.press_x : mouse.x);
            r.x.dx = static_cast<uint16_t>(mouse.unread != 0 ? mouse.press_y : mouse.y);
            r.x.bx = read_buttons();
            break;
        case 0x1A:  // sensitivity
            mouse.sensitivity_x = r.x.bx;
            mouse.sensitivity_y = r.x.cx;
            mouse.double_speed = r.x.dx;
            break;
        default:
            break;  // the functions the game does not use leave the registers as they were
    }
}

}  // namespace

void reset_mouse() { mouse = mouse_state{}; }

int int86(int intno, REGS* in, REGS* out) {
    REGS r{};
    if (in != nullptr) r = *in;
    if (intno == mouse_interrupt) mouse_function(r);
    if (out != nullptr) *out = r;
    return r.x.ax;
}

void mouse_move_to(int x639, int y199) {
    mouse.x = std::clamp(x639, 0, 639);
    mouse.y = std::clamp(y199, 0, 199);
}

void mouse_set_buttons(int bits) {
    bits &= left_bit | right_bit;
    const int pressed = bits & ~mouse.held;  // the buttons that went down now
    if (pressed != 0) {
        mouse.unread |= pressed;
        mouse.press_x = mouse.x;
        mouse.press_y = mouse.y;
    }
    mouse.held = bits;
}

bool mouse_pointer_visible() { return mouse.visible; }
int mouse_x() { return mouse.x; }
int mouse_y() { return mouse.y; }
int mouse_buttons() { return mouse.held; }
