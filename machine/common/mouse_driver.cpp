// The mouse driver behind int 33h, and software interrupts in general.
//
// The pointer is shown or hidden, as the last show or hide asked: a show makes it visible (an
// already visible pointer stays as it is), a hide hides it, and a reset hides it. The game
// hides the pointer before it draws a screen and shows it once the picture is up on the
// screens that take clicks, so the pointer is seen exactly there.
//
// Each press of a button is reported to one read of the state (function 3), in the order the
// presses came, and a click is acted on at its press, once:
//   - the presses no read has seen yet wait in order, up to 15 of them (as keys do in the
//     keyboard's buffer; a press beyond them is lost), each where it was made: each read takes
//     the oldest one and sees its button down there, even when it was let go again long since
//     and the pointer has moved on (a tap, a touch, quick clicks made while the game was busy
//     flashing a light), so that every press is answered, at its own place, one by one;
//   - the left button reads up to every read that finds no press waiting, so that a button
//     held down chooses once, and a click that changes the screen does not act again on the
//     next one;
//   - the right button reads down for as long as it is held, and a press made with the other
//     button down (the left going down while the right is held, or the right going down while
//     the left's press still waits) reads as both, so that the left button pressed with the
//     right one is never the left button alone; a press made and let go before the right went
//     down reads as it was made;
//   - showing the pointer forgets the presses no read has seen yet: they were made before the
//     screen was up (a click on a page, or while the picture was put up), and a button held at
//     that moment acts only when pressed again.
#include <algorithm>
#include <array>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

constexpr int mouse_interrupt = 0x33;
constexpr uint16_t mouse_present = 0xFFFF;
constexpr uint16_t mouse_button_count = 2;
constexpr int left_bit = 1;
constexpr int right_bit = 2;

// A press no read has seen yet: the buttons it reads as, and where it was made.
struct press {
    int buttons = 0;
    int x = 0;
    int y = 0;
};
constexpr size_t most_presses_waiting = 15;

struct mouse_state {
    int x = 0;                                          // 0..639
    int y = 0;                                          // 0..199
    int held = 0;                                       // the buttons down at this moment
    std::array<press, most_presses_waiting> waiting{};  // oldest first
    size_t waiting_count = 0;
    bool visible = false;
    uint16_t sensitivity_x = 50, sensitivity_y = 50, double_speed = 50;
};

mouse_state mouse;

void set_visible(bool visible) {
    if (mouse.visible == visible) return;
    mouse.visible = visible;
    backend_pointer_changed(visible);
}

void forget_presses() { mouse.waiting_count = 0; }

// The oldest press waiting, taken off the queue; none when nothing waits.
bool take_press(press& taken) {
    if (mouse.waiting_count == 0) return false;
    taken = mouse.waiting[0];
    std::move(mouse.waiting.begin() + 1, mouse.waiting.begin() + mouse.waiting_count,
              mouse.waiting.begin());
    --mouse.waiting_count;
    return true;
}

// What a read reports: the oldest press waiting, as it was made and where; with none waiting,
// the pointer where it is and the right button as it is held.
void read_state(REGS& r) {
    press p{mouse.held & right_bit, mouse.x, mouse.y};
    take_press(p);
    r.x.cx = static_cast<uint16_t>(p.x);
    r.x.dx = static_cast<uint16_t>(p.y);
    r.x.bx = static_cast<uint16_t>(p.buttons);
}

void mouse_function(REGS& r) {
    switch (r.x.ax) {
        case 0x00:  // reset: pointer hidden; the position and buttons stay what the hand holds
            set_visible(false);
            forget_presses();
            r.x.ax = mouse_present;
            r.x.bx = mouse_button_count;
            break;
        case 0x01:  // show: the screen is up, and only presses from now on count on it
            set_visible(true);
            forget_presses();
            break;
        case 0x02:  // hide
            set_visible(false);
            break;
        case 0x03:  // position and buttons
            machine_service_point(poll_kind::mouse);
            read_state(r);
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
    if (pressed & right_bit && mouse.held & left_bit && mouse.waiting_count > 0) {
        // The right button joins a left one held down: the left's press, when no read has
        // seen it yet, is the newest press of the left button, and it reads as both.
        for (size_t n = mouse.waiting_count; n-- > 0;) {
            if (mouse.waiting[n].buttons & left_bit) {
                mouse.waiting[n].buttons |= right_bit;
                break;
            }
        }
    }
    if (pressed != 0 && mouse.waiting_count < most_presses_waiting) {
        mouse.waiting[mouse.waiting_count++] = {pressed | (mouse.held & right_bit), mouse.x,
                                                mouse.y};
    }
    mouse.held = bits;
}

bool mouse_pointer_visible() { return mouse.visible; }
int mouse_x() { return mouse.x; }
int mouse_y() { return mouse.y; }
int mouse_buttons() { return mouse.held; }
