// The mouse driver behind int 33h, and software interrupts in general.
//
// The pointer's visibility follows the driver's hide counter: -1 (hidden) after a reset, each
// show adds one up to 0, each hide takes one away, and the pointer shows while it is 0. So two
// hides need two shows before the pointer appears again.
#include <algorithm>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

constexpr int mouse_interrupt = 0x33;
constexpr uint16_t mouse_present = 0xFFFF;
constexpr uint16_t mouse_button_count = 2;

struct mouse_state {
    int x = 0;  // 0..639
    int y = 0;  // 0..199
    int buttons = 0;
    int hide_counter = -1;
    uint16_t sensitivity_x = 50, sensitivity_y = 50, double_speed = 50;
};

mouse_state mouse;

void mouse_function(REGS& r) {
    switch (r.x.ax) {
        case 0x00:  // reset: pointer hidden; the position and buttons stay what the hand holds
            mouse.hide_counter = -1;
            r.x.ax = mouse_present;
            r.x.bx = mouse_button_count;
            break;
        case 0x01:  // show
            if (mouse.hide_counter < 0) ++mouse.hide_counter;
            break;
        case 0x02:  // hide
            if (mouse.hide_counter > -32768) --mouse.hide_counter;
            break;
        case 0x03:  // position and buttons, as they are at this moment
            machine_service_point(poll_kind::mouse);
            r.x.bx = static_cast<uint16_t>(mouse.buttons);
            r.x.cx = static_cast<uint16_t>(mouse.x);
            r.x.dx = static_cast<uint16_t>(mouse.y);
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

void mouse_set_buttons(int bits) { mouse.buttons = bits & 3; }

bool mouse_pointer_visible() { return mouse.hide_counter == 0; }
int mouse_x() { return mouse.x; }
int mouse_y() { return mouse.y; }
int mouse_buttons() { return mouse.buttons; }
