#include "gfx/palette_fx.h"

#include <cstdint>

#include "gfx/video.h"
#include "machine/dos.h"

namespace {

// A component one step darker, never below black.
uint8_t Darker(uint8_t component) { return component > 0 ? uint8_t(component - 1) : 0; }

}  // namespace

void Fade_Lights() {
    // Sixty passes of one step each: a component that starts at 61..63 ends at 1..3.
    constexpr int passes = 60;
    constexpr unsigned pass_pause_ms = 10;

    RGB_color color{};
    for (int pass = 0; pass < passes; ++pass) {
        // Register 0 is never touched; register 255 is left for the end.
        for (int16_t reg = 1; reg <= 254; ++reg) {
            Get_Palette_Register(reg, &color);
            color.red = Darker(color.red);
            color.green = Darker(color.green);
            color.blue = Darker(color.blue);
            Set_Palette_Register(reg, &color);
        }
        delay(pass_pause_ms);
    }

    // Register 255 goes black all at once at the end.
    color.red = color.green = color.blue = 0;
    Set_Palette_Register(255, &color);
}

void Rotate_Palette() {
    constexpr int16_t first = 141;
    constexpr int16_t last = 159;

    RGB_color saved{};
    RGB_color color{};
    Get_Palette_Register(first, &saved);
    for (int16_t reg = first; reg < last; reg += 2) {
        Get_Palette_Register(int16_t(reg + 2), &color);
        Set_Palette_Register(reg, &color);
    }
    Set_Palette_Register(last, &saved);
}
