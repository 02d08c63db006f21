// PCX pictures: 320 x 200, 256 colours, run-length coded, palette in the last 768 bytes.
#pragma once

#include <cstdint>

#include "game/rgb_color.h"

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

// Bytes in a picture's pixel buffer: 64,000 pixels and one byte more, where a standard file's
// palette marker lands.
inline constexpr unsigned long pcx_buffer_size = 64001;

struct pcx_picture_typ {
    pcx_header header;
    RGB_color palette[256];  // red, green, blue filled with 6-bit values on loading
    unsigned char* buffer;   // 64,001 bytes, or null when it could not be allocated
};
using pcx_picture = pcx_picture_typ;
using pcx_picture_ptr = pcx_picture*;

void PCX_Init(pcx_picture_ptr image);
void PCX_Load(const char* filename, pcx_picture_ptr image, int16_t enable_palette);
void PCX_Show_Buffer(pcx_picture_ptr image);
void PCX_Delete(pcx_picture_ptr image);
