#include "game/lights.h"

#include <cstdint>
#include <iterator>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/routines/sound.h"

namespace {

// How long a light's tone sounds before the light comes on, in milliseconds.
constexpr uint16_t tone_length_ms = 80;

// The first palette register of the lights: light n is drawn in register 220 + n.
constexpr int16_t first_light_register = 220;

// Light numbers index Color_Button; anything else is ignored rather than read or written.
bool Is_Light(int16_t number) { return number >= 0 && number < int16_t(std::size(Color_Button)); }

// The tone of the light drawn in register index: a lower scale until the first game half
// starts, a higher one from then on.
uint16_t Light_Tone(int16_t index) {
    int step = index - first_light_register;
    int freq = GAME_PLAY ? step * 150 + 150 : step * 100 + 100;
    return uint16_t(freq);
}

int Ticks_Since(uint16_t start) { return Tick_Distance(*my_clock, start); }

}  // namespace

void Click_Button_On(int16_t index, int16_t number) {
    if (!Is_Light(number)) return;

    // The tone first: the light stays dark while it sounds (or while its time passes silently).
    Make_Sound(Light_Tone(index), tone_length_ms);

    // No service point between the update and the write, so a tick handler cannot split them.
    RGB_color& light = Color_Button[number];
    light.red = light.red_on;
    light.green = light.green_on;
    light.blue = light.blue_on;
    Set_Palette_Register(index, &light);
}

void Click_Button_Off(int16_t index, int16_t number) {
    if (!Is_Light(number)) return;

    RGB_color& light = Color_Button[number];
    light.red = light.red_off;
    light.green = light.green_off;
    light.blue = light.blue_off;
    Set_Palette_Register(index, &light);
}

void Click_Button(int16_t index, int16_t number, int16_t delay_time) {
    if (!Is_Light(number)) return;

    uint16_t start = *my_clock;
    int16_t light_register = int16_t(index + first_light_register);

    Click_Button_On(light_register, number);
    while (Ticks_Since(start) <= delay_time) {
    }
    Click_Button_Off(light_register, number);
    while (Ticks_Since(start) <= 2 * delay_time) {
    }
}
