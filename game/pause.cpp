#include "game/pause.h"

#include <cstdint>

#include "base/state.h"
#include "gfx/video.h"
#include "shell/screen_kit.h"

namespace {

constexpr int16_t first_light_register = 220;
constexpr int light_registers = 12;
constexpr uint8_t dim = 5;

// The colours the lights come back in. They are the unlit colours of the twelve lights but for
// register 228, which gets 1, 11, 0 rather than light 8's 6, 16, 5.
constexpr uint8_t after_pause[light_registers][3] = {
    {46, 46, 0},  {35, 0, 0},  {0, 0, 35}, {0, 35, 0},   {20, 0, 26},  {63, 16, 2},
    {11, 23, 40}, {30, 13, 1}, {1, 11, 0}, {20, 20, 20}, {53, 19, 19}, {63, 40, 22},
};

void Set_Register(int16_t index, uint8_t red, uint8_t green, uint8_t blue) {
    RGB_color color{};
    color.red = red;
    color.green = green;
    color.blue = blue;
    Set_Palette_Register(index, &color);
}

}  // namespace

void Pause() {
    if (ADV != 0) return;  // advanced play does not pause

    for (int n = 0; n < light_registers; ++n)
        Set_Register(int16_t(first_light_register + n), dim, dim, dim);

    Wait_Key();  // any key, B, M and Q included, only ends the pause

    for (int n = 0; n < light_registers; ++n) {
        const uint8_t* c = after_pause[n];
        Set_Register(int16_t(first_light_register + n), c[0], c[1], c[2]);
    }
    // Clicks are not read while paused: the pointer, shown all along, is shown again so that a
    // click made during the pause (on the pause button, hoping to end it) does not count.
    Show_Pointer();
}
