// PCX pictures: 320 x 200, 256 colours, run-length coded, palette in the last 768 bytes.
#pragma once

#include <cstddef>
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

// The reader takes a file in pieces of at most this many bytes, into one buffer kept from one
// picture to the next: a picture costs the same memory and time whatever its file's size, but
// for a stream of empty runs, which is decoded to its end. Every picture of the game fits one
// piece.
inline constexpr size_t pcx_read_piece_max = 65536;

// Sets the size of the pieces (clamped to 1..pcx_read_piece_max; pcx_read_piece_max until
// set). The tests and the fuzz target make it small, so that the refills fall everywhere.
void pcx_set_read_piece(size_t bytes);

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
