// The attract-mode blinkers, declared with the screens that put them on the timer tick
// (shell/screens.h).
#include <cstdint>

#include "base/state.h"
#include "game/lights.h"
#include "machine/dos.h"
#include "shell/screens.h"

namespace {

// The tick of the blink cycle at which the chosen light comes on, and the one at which it
// goes out; the cycle runs 0..15.
constexpr uint16_t light_on_tick = 1;
constexpr uint16_t light_off_tick = 7;
constexpr uint16_t last_tick = 15;

constexpr int16_t first_light_register = 220;

// One tick of the blinking among lights 0..n-1. While a screen is busy putting up a picture,
// every one of the n lights is kept dark and the cycle stands still.
void Blink_Lights(int16_t n) {
    if (BUSY == 0) {
        if (blinker == light_on_tick) {
            rand_number = int16_t(dos_rand() % n);
            Click_Button_On(int16_t(first_light_register + rand_number), rand_number);
        } else if (blinker == light_off_tick) {
            // rand_number may have been chosen by another handler among more lights.
            Click_Button_Off(int16_t(first_light_register + rand_number), rand_number);
        }
        blinker = blinker >= last_tick ? 0 : uint16_t(blinker + 1);
    } else {
        for (int16_t light = 0; light < n; ++light) {
            Click_Button_Off(int16_t(first_light_register + light), light);
        }
    }

    if (Old_ISR != nullptr) Old_ISR();
}

}  // namespace

void Blink_Random_Light() { Blink_Lights(4); }
void Blink_Random6_Lights() { Blink_Lights(6); }
void Blink_Random8_Lights() { Blink_Lights(8); }
void Blink_Random12_Lights() { Blink_Lights(12); }
