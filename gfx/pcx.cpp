// PCX pictures: reading a 320 x 200, 256-colour file into a picture record and showing it.
#include "gfx/pcx.h"

#include <cstdio>
#include <cstring>

#include "gfx/video.h"
#include "machine/dos.h"
#include "shell/state.h"

namespace {

constexpr unsigned long picture_pixels = 64000;
constexpr int run_marker = 192;  // bytes from 192 up start a run of (byte - 192) pixels
constexpr long palette_bytes = 768;

// One byte of the stream. Past the end of the file the end-of-file mark is taken as a byte,
// so every read there gives 255.
inline unsigned char Next_Byte(FILE* fp) { return static_cast<unsigned char>(std::getc(fp)); }

// Every picture the program names must be present: without it there is nothing sensible to
// show, so the program gives back the timer tick and the text screen and stops, naming the file.
[[noreturn]] void Stop_Missing_Picture(const char* filename) {
    if (Old_ISR != nullptr) dos_setvect(0x1C, Old_ISR);
    Set_Mode(3);
    std::fprintf(stderr, "lightrecall: cannot open picture file \"%s\"\n", filename);
    std::fflush(stderr);
    dos_exit(1);
}

}  // namespace

void PCX_Init(pcx_picture_ptr image) {
    image->buffer = static_cast<unsigned char*>(farmalloc(pcx_buffer_size));
    if (image->buffer == nullptr) {
        std::printf("\ncouldn't allocate screen buffer");
        std::fflush(stdout);
    }
}

void PCX_Load(const char* filename, pcx_picture_ptr image, int16_t enable_palette) {
    // A record whose buffer could not be allocated is left as it is.
    if (image->buffer == nullptr) return;

    FILE* fp = dos_fopen(filename, "rb");
    if (fp == nullptr) Stop_Missing_Picture(filename);

    // The header is kept as read; nothing in it is used. Every file is taken to be 320 x 200,
    // one 8-bit plane, run-length coded, with its palette in the last 768 bytes.
    auto* header = reinterpret_cast<unsigned char*>(&image->header);
    for (size_t i = 0; i < sizeof(pcx_header); ++i) header[i] = Next_Byte(fp);

    // The pixels, decoded as one stream across the rows. The count is tested only before each
    // code, so decoding stops once more than 64,000 bytes are stored: a standard file leaves its
    // palette marker in the last byte of the buffer. A run that would reach past the buffer is
    // cut at its end.
    unsigned char* pixels = image->buffer;
    unsigned long count = 0;
    while (count <= picture_pixels) {
        const unsigned char code = Next_Byte(fp);
        if (code >= run_marker) {
            const unsigned char value = Next_Byte(fp);
            for (int run = code - run_marker; run > 0 && count < pcx_buffer_size; --run)
                pixels[count++] = value;
        } else {
            pixels[count++] = code;
        }
    }

    // The palette: the last 768 bytes, 8-bit components made 6-bit. In a file too short to
    // hold them every component lies past the end, where the end-of-file mark (all ones)
    // shifted right stays all ones: the component is 255, not 63.
    const bool palette_found = std::fseek(fp, -palette_bytes, SEEK_END) == 0;
    for (auto& entry : image->palette) {
        entry.red = palette_found ? Next_Byte(fp) >> 2 : 255;
        entry.green = palette_found ? Next_Byte(fp) >> 2 : 255;
        entry.blue = palette_found ? Next_Byte(fp) >> 2 : 255;
    }
    std::fclose(fp);

    if (enable_palette != 0) {
        for (int16_t i = 0; i < 256; ++i) Set_Palette_Register(i, &image->palette[i]);
    }
}

void PCX_Show_Buffer(pcx_picture_ptr image) {
    // Always the whole picture, whatever size the double buffer has.
    if (image->buffer != nullptr) std::memcpy(video_buffer, image->buffer, picture_pixels);
}

void PCX_Delete(pcx_picture_ptr image) {
    if (image->buffer != nullptr) {
        farfree(image->buffer);
        image->buffer = nullptr;  // the record is used again by the next screen
    }
}
