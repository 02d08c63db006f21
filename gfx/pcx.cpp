// PCX pictures: reading a 320 x 200, 256-colour file into a picture record and showing it.
#include "gfx/pcx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The whole file in one read, or null when it cannot be read: size bytes at the result. The
// bytes live in a buffer kept from one picture to the next, so loading one allocates nothing
// once the largest picture has been read.
const unsigned char* Read_Whole_File(FILE* fp, size_t& size) {
    static std::vector<unsigned char> file;
    const int fd = fileno(fp);
    struct stat st {};
    if (fstat(fd, &st) != 0) return nullptr;
    // One byte more than the size, so that a file that has grown meanwhile is noticed.
    size_t want = static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1;
    size = 0;
    for (;;) {
        if (file.size() < want) file.resize(want);
        const ssize_t got = read(fd, file.data() + size, want - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return nullptr;
        size += static_cast<size_t>(got);
        // Short of what was asked: the end, once the file's size is reached.
        if (got == 0 || (size < want && size >= static_cast<size_t>(st.st_size))) break;
        if (size == want) want *= 2;
    }
    return file.data();
}

// One code at data[pos]: a run stores its value (code - 192) times, cut at the buffer's end;
// any other byte is one pixel. Past the end of the file every byte reads as 255.
inline void Decode_Code(const unsigned char* data, size_t size, size_t& pos, unsigned char* pixels,
                        size_t& count) {
    const unsigned char code = pos < size ? data[pos] : past_end;
    ++pos;
    if (code >= run_marker) {
        const unsigned char value = pos < size ? data[pos] : past_end;
        ++pos;
        const size_t run = std::min<size_t>(code - run_marker, pcx_buffer_size - count);
        std::memset(pixels + count, value, run);
        count += run;
    } else {
        pixels[count++] = code;
    }
}

// Decodes the run-length code from data[pos] on into pixels, as one stream across the rows.
// The count is tested only before each code, so decoding stops once more than 64,000 bytes are
// stored: a standard file leaves its palette marker in the last byte of the buffer.
void Decode_Pixels(const unsigned char* data, size_t size, size_t pos, unsigned char* pixels) {
    // While a run of any length still fits the buffer and a code's value lies in the file, a
    // run is stored as one block of 64 bytes (the longest run is 63), the bytes beyond it to
    // be overwritten by what follows: no call, no loop, no test of its length. Four codes go
    // per test of the bounds.
    constexpr size_t block = 64;
    size_t count = 0;
    auto fast_code = [&] {
        const unsigned char code = data[pos++];
        if (code >= run_marker) {
            std::memset(pixels + count, data[pos++], block);
            count += code - run_marker;
        } else {
            pixels[count++] = code;
        }
    };
    while (count + 4 * block <= pcx_buffer_size && pos + 8 < size) {
        fast_code();
        fast_code();
        fast_code();
        fast_code();
    }
    while (count + block <= pcx_buffer_size && pos + 1 < size) fast_code();
    // The last pixels, and the end of the file, code by code.
    while (count <= picture_pixels && pos < size) Decode_Code(data, size, pos, pixels, count);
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
    size_t size = 0;
    const unsigned char* data = Read_Whole_File(fp, size);
    std::fclose(fp);
    if (data == nullptr) Stop_Missing_Picture(filename);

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
