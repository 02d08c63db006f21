// PCX pictures: reading a 320 x 200, 256-colour file into a picture record and showing it.
#include "gfx/pcx.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "gfx/video.h"
#include "machine/dos.h"
#include "shell/state.h"

namespace {

constexpr unsigned long picture_pixels = 64000;
constexpr unsigned char run_marker = 192;  // bytes from 192 up start a run of (byte - 192) pixels
constexpr size_t palette_bytes = 768;
// Past the end of the file the end-of-file mark is taken as a byte: every read there gives 255.
constexpr unsigned char past_end = 255;

// Every picture the program names must be present and readable: without it there is nothing
// sensible to show, so the program gives back the timer tick and the text screen and stops,
// naming the file.
[[noreturn]] void Stop_Missing_Picture(const char* filename) {
    if (Old_ISR != nullptr) dos_setvect(0x1C, Old_ISR);
    Set_Mode(3);
    std::fprintf(stderr, "lightrecall: cannot open picture file \"%s\"\n", filename);
    std::fflush(stderr);
    dos_exit(1);
}

// The whole file in one read, or nothing when it cannot be read.
std::optional<std::vector<unsigned char>> Read_Whole_File(FILE* fp) {
    std::vector<unsigned char> data;
    struct stat st {};
    if (fstat(fileno(fp), &st) == 0 && st.st_size > 0) {
        // One byte more than the size, so that the read also meets the end of the file.
        data.resize(static_cast<size_t>(st.st_size) + 1);
        const size_t got = std::fread(data.data(), 1, data.size(), fp);
        data.resize(got);
    }
    // A file that grew meanwhile is read to its end all the same.
    unsigned char more[4096];
    while (!std::ferror(fp) && !std::feof(fp)) {
        const size_t got = std::fread(more, 1, sizeof more, fp);
        data.insert(data.end(), more, more + got);
    }
    if (std::ferror(fp)) return std::nullopt;
    return data;
}

// Decodes the run-length code from data[pos] on into pixels, as one stream across the rows.
// The count is tested only before each code, so decoding stops once more than 64,000 bytes are
// stored: a standard file leaves its palette marker in the last byte of the buffer. A run that
// would reach past the buffer is cut at its end.
void Decode_Pixels(const unsigned char* data, size_t size, size_t pos, unsigned char* pixels) {
    size_t count = 0;
    // While a code and its value both lie inside the file, no read needs a test.
    while (count <= picture_pixels && pos + 1 < size) {
        const unsigned char code = data[pos++];
        if (code >= run_marker) {
            const size_t run = std::min<size_t>(code - run_marker, pcx_buffer_size - count);
            std::memset(pixels + count, data[pos++], run);
            count += run;
        } else {
            pixels[count++] = code;
        }
    }
    // The last byte of the file, if decoding has not stopped before it.
    if (count <= picture_pixels && pos < size) {
        const unsigned char code = data[pos++];
        if (code >= run_marker) {
            const size_t run = std::min<size_t>(code - run_marker, pcx_buffer_size - count);
            std::memset(pixels + count, past_end, run);
            count += run;
        } else {
            pixels[count++] = code;
        }
    }
    // Past the end every code is 255, a run of 63 pixels of 255, until the buffer is full.
    if (count <= picture_pixels) std::memset(pixels + count, past_end, pcx_buffer_size - count);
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

    // The file is read at once and decoded from memory. A file that cannot be opened (missing,
    // not a regular file) or read is treated alike.
    FILE* fp = dos_fopen(filename, "rb");
    if (fp == nullptr) Stop_Missing_Picture(filename);
    const std::optional<std::vector<unsigned char>> file = Read_Whole_File(fp);
    std::fclose(fp);
    if (!file) Stop_Missing_Picture(filename);
    const unsigned char* data = file->data();
    const size_t size = file->size();

    // The header is kept as read; nothing in it is used. Every file is taken to be 320 x 200,
    // one 8-bit plane, run-length coded, with its palette in the last 768 bytes.
    auto* header = reinterpret_cast<unsigned char*>(&image->header);
    const size_t header_in_file = std::min(sizeof(pcx_header), size);
    std::memcpy(header, data, header_in_file);
    std::memset(header + header_in_file, past_end, sizeof(pcx_header) - header_in_file);

    Decode_Pixels(data, size, header_in_file, image->buffer);

    // The palette: the last 768 bytes, 8-bit components made 6-bit. In a file too short to
    // hold them every component lies past the end, where the end-of-file mark (all ones)
    // shifted right stays all ones: the component is 255, not 63.
    const unsigned char* palette = size >= palette_bytes ? data + size - palette_bytes : nullptr;
    for (auto& entry : image->palette) {
        entry.red = palette != nullptr ? *palette++ >> 2 : past_end;
        entry.green = palette != nullptr ? *palette++ >> 2 : past_end;
        entry.blue = palette != nullptr ? *palette++ >> 2 : past_end;
    }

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
