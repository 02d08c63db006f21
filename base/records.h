// The plain records that every floor of the game shares: a colour, a picture, a sprite and a
// screen's hot zones. Only the records live here; the routines that work on them are found in
// their own rooms (PCX_Load in gfx/pcx.h, Draw_Sprite in gfx/sprite.h, Check_Buttons in
// shell/hot_zones.h, Click_Button_On in game/lights.h).
#pragma once

#include <cstdint>

// ---- Colour --------------------------------------------------------------------------------

// A colour of the 6-bit VGA palette, with the lit and unlit colours of a light button.
//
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

// ---- Picture -------------------------------------------------------------------------------

// A PCX picture as the game keeps it, read from its file and shown by gfx/pcx.h.
//
// The file's 128-byte header, kept as read. All 16-bit fields little-endian.
struct pcx_header_typ {
    uint8_t manufacturer;    // 10
    uint8_t version;         // 5
    uint8_t encoding;        // 1: run-length coded
    uint8_t bits_per_pixel;  // 8
    uint16_t x, y;           // Xmin, Ymin: 0, 0
    uint16_t width, height;  // Xmax, Ymax (inclusive): 319, 199
    uint16_t horz_res, vert_res;
    uint8_t ega_palette[48];
    uint8_t reserved;
    uint8_t num_color_planes;  // 1
    uint16_t bytes_per_line;   // 320
    uint16_t palette_type;
    uint8_t padding[58];
};
using pcx_header = pcx_header_typ;
static_assert(sizeof(pcx_header) == 128, "the header is read as the file's first 128 bytes");

// The picture: its header, its 256 colours and its 320 x 200 pixels.
struct pcx_picture_typ {
    pcx_header header;
    RGB_color palette[256];  // red, green, blue filled with 6-bit values on loading
    unsigned char* buffer;   // 64,001 bytes, or null when it could not be allocated
};
using pcx_picture = pcx_picture_typ;
using pcx_picture_ptr = pcx_picture*;

// ---- Sprite --------------------------------------------------------------------------------

// A small picture drawn over the frame with the pixels under it saved; gfx/sprite.h draws it.
struct sprite_typ {
    int16_t x, y;          // left and top edge on the frame
    int16_t x_old, y_old;  // previous position
    int16_t width, height;
    int16_t anim_clock, anim_speed;
    int16_t motion_speed, motion_clock;
    unsigned char* frames[16];  // 24 x 24 images in 577-byte blocks; null where not grabbed
    int16_t curr_frame;
    int16_t num_frames;
    int16_t state;
    unsigned char* background;  // 577 bytes: the frame pixels under the sprite
    void* extra_data;
};
using sprite = sprite_typ;
using sprite_ptr = sprite*;

// ---- Hot zones -----------------------------------------------------------------------------

// The rectangles of a screen that answer a left click; shell/hot_zones.h fills and tests them.
//
// One zone, half-open: xo <= x < xf and yo <= y < yf.
struct button_type {
    int16_t xo, yo, xf, yf;
    int8_t status;  // unused, stays 0
};
using button = button_type;

// A screen's table of up to 21 zones; entries from num_buttons on are unused and zero.
struct screen_type {
    int8_t num_buttons;
    int8_t status;  // unused, stays 0
    button screen_button[21];
};
using screen = screen_type;
using screen_ptr = screen*;
