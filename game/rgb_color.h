// A colour of the 6-bit VGA palette, with the lit and unlit colours of a light button.
#pragma once

#include <cstdint>

// The current colour (red, green, blue) followed by the lit (_on) and unlit (_off) colours of
// a light. The same record serves as a plain palette entry, of which only the first three
// fields are used. Components are 0..63.
struct RGB_color_typ {
    uint8_t red, green, blue;
    uint8_t red_on, green_on, blue_on;
    uint8_t red_off, green_off, blue_off;
};
using RGB_color = RGB_color_typ;
using RGB_color_ptr = RGB_color*;
