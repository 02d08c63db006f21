// PCX pictures: 320 x 200, 256 colours, run-length coded, palette in the last 768 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/records.h"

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

void PCX_Init(pcx_picture_ptr image);
void PCX_Load(const char* filename, pcx_picture_ptr image, int16_t enable_palette);
void PCX_Show_Buffer(pcx_picture_ptr image);
void PCX_Delete(pcx_picture_ptr image);
