/*
 * Turns numbered mouse commands into driver calls through interrupt 0x33 and copies the returned
 * registers out through the caller's pointers; the tick handler uses the same path to refresh the
 * shared globals.
 */
#include "machine/routines/mouse.h"

#include "base/state.h"
#include "machine/dos.h"

namespace {

constexpr int mouse_interrupt = 0x33;

// Both register sets start zeroed, so an argument left out reaches the driver as 0.
REGS call_driver(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    REGS in{};
    REGS out{};
    in.x.ax = function;
    in.x.bx = bx;
    in.x.cx = cx;
    in.x.dx = dx;
    int86(mouse_interrupt, &in, &out);
    return out;
}

// The bits are kept and read as signed: 0xFFFF is stored as -1.
void store(int16_t* target, uint16_t value) {
    if (target != nullptr) *target = static_cast<int16_t>(value);
}

uint16_t load(const int16_t* source) {
    return source != nullptr ? static_cast<uint16_t>(*source) : 0;
}

}  // namespace

int16_t Squeeze_Mouse(int16_t command, int16_t* x, int16_t* y, int16_t* buttons) {
    switch (command) {
        case 0: {
            REGS out = call_driver(0x00);
            store(buttons, out.x.bx);
            // An installed driver answers 0xFFFF, which the caller gets as -1; 0 means no driver.
            return static_cast<int16_t>(out.x.ax);
        }
        case 1:
            call_driver(0x01);
            return 1;
        case 2:
            call_driver(0x02);
            return 1;
        case 3: {
            REGS out = call_driver(0x03);
            store(x, out.x.cx);
            store(y, out.x.dx);
            store(buttons, out.x.bx);
            return 1;
        }
        case 11: {
            // Position only: the caller's button value stays as it was.
            REGS out = call_driver(0x03);
            store(x, out.x.cx);
            store(y, out.x.dx);
            return 1;
        }
        case 26:
            call_driver(0x1A, load(x), load(y), load(buttons));
            return 1;
        default:
            return 0;
    }
}

void Mouse_ISR() {
    // The globals are refreshed first, so the chained handler already sees this tick's reading.
    Squeeze_Mouse(3, &x, &y, &buttons);
    if (Old_ISR != nullptr) Old_ISR();
}
