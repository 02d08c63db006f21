// PCX pictures: reading a 320 x 200, 256-colour file into a picture record and showing it.
#include "gfx/pcx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The file as it is read: one buffer, refilled from the file as decoding moves on, so that a
// picture costs the same memory whatever the size of its file. The buffer is kept from one
// picture to the next: loading one allocates nothing.
struct pcx_stream {
    int fd = -1;
    unsigned char* bytes = nullptr;      // the buffer: file bytes from offset on
    const unsigned char* in = nullptr;   // the next byte to decode
    const unsigned char* end = nullptr;  // the end of what has been read
    uint64_t offset = 0;                 // where in the file bytes[0] stands
    bool at_end = false;                 // a read has found the end of the file
};

// Bytes kept before a refill (what a code under way may still need) and read after them.
constexpr size_t stream_keep = 8;
unsigned char stream_buffer[stream_keep + pcx_read_piece_max];
size_t read_piece = pcx_read_piece_max;

// Moves the bytes not yet decoded to the front of the buffer and reads on after them. False
// when the file cannot be read.
bool Refill(pcx_stream& s) {
    const auto kept = static_cast<size_t>(s.end - s.in);
    std::memmove(s.bytes, s.in, kept);
    s.offset += static_cast<uint64_t>(s.in - s.bytes);
    s.in = s.bytes;
    s.end = s.bytes + kept;
    for (;;) {
        const ssize_t got = read(s.fd, s.bytes + kept, read_piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) s.at_end = true;
        s.end += got;
        return true;
    }
}

// The next byte of the file; past its end the end-of-file mark, taken as a byte: 255.
inline bool Next_Byte(pcx_stream& s, unsigned char& b) {
    while (s.in == s.end) {
        if (s.at_end) {
            b = past_end;
            return true;
        }
        if (!Refill(s)) return false;
    }
    b = *s.in++;
    return true;
}

// Decodes the run-length code from the stream into pixels, as one stream across the rows. The
// count is tested only before each code, so decoding stops once more than 64,000 bytes are
// stored: a standard file leaves its palette marker in the last byte of the buffer. False when
// the file cannot be read.
bool Decode_Pixels(pcx_stream& s, unsigned char* pixels) {
    // While a run of any length still fits the buffer and a code's value lies in what has been
    // read, a run is stored in blocks of 16, 32 or 64 bytes (the longest run is 63), the bytes
    // beyond it to be overwritten by what follows: no call and no loop. Four codes go per test
    // of the bounds.
    constexpr ptrdiff_t block = 64;
    unsigned char* out = pixels;
    unsigned char* const full = pixels + pcx_buffer_size;
    // Locals, which the stores to the pixels cannot be taken to change.
    const unsigned char* in = s.in;
    const unsigned char* end = s.end;
    auto fast_code = [&] {
        const unsigned char code = *in++;
        if (code >= run_marker) {
            const unsigned char value = *in++;
            const unsigned run = code - run_marker;
            std::memset(out, value, 16);
            if (run > 16) {
                std::memset(out + 16, value, 16);
                if (run > 32) std::memset(out + 32, value, 32);
            }
            out += run;
        } else {
            *out++ = code;
        }
    };
    for (;;) {
        while (full - out >= 4 * block && end - in > 8) {
            fast_code();
            fast_code();
            fast_code();
            fast_code();
        }
        s.in = in;
        if (full - out < 4 * block || s.at_end) break;
        if (!Refill(s)) return false;  // fewer than nine bytes left: read on
        in = s.in;
        end = s.end;
    }
    while (full - out >= block && end - in > 1) fast_code();
    s.in = in;
    // The last pixels, and the end of the file, code by code.
    while (out - pixels <= static_cast<ptrdiff_t>(picture_pixels)) {
        // Past the end every code is 255, a run of 63 pixels of 255, until the buffer is full.
        if (s.in == s.end && s.at_end) {
            std::memset(out, past_end, static_cast<size_t>(full - out));
            break;
        }
        unsigned char code = 0;
        if (!Next_Byte(s, code)) return false;
        if (code >= run_marker) {
            unsigned char value = 0;
            if (!Next_Byte(s, value)) return false;
            const auto run = std::min<ptrdiff_t>(code - run_marker, full - out);
            std::memset(out, value, static_cast<size_t>(run));
            out += run;
        } else {
            *out++ = code;
        }
    }
    return true;
}

// The palette: the last 768 bytes of the file, 8-bit components made 6-bit. Taken from the
// buffer when the whole file is in it, as it is for every picture of the game; otherwise read
// from its place, one seek. In a file too short to hold them every component lies past the
// end, where the end-of-file mark (all ones) is not shifted: the component is 255, not 63.
// False when the file cannot be read.
bool Read_Palette(const pcx_stream& s, pcx_picture& image) {
    const uint64_t read_to = s.offset + static_cast<uint64_t>(s.end - s.bytes);
    uint64_t size = read_to;
    if (!s.at_end) {
        struct stat st {};
        if (fstat(s.fd, &st) != 0) return false;
        size = static_cast<uint64_t>(std::max<off_t>(st.st_size, 0));
    }
    unsigned char file_palette[palette_bytes];
    const unsigned char* from = file_palette;
    if (size < palette_bytes) {
        std::memset(file_palette, past_end, palette_bytes);
    } else if (size == read_to && size - palette_bytes >= s.offset) {
        from = s.bytes + (size - palette_bytes - s.offset);
    } else {
        size_t got = 0;
        while (got < palette_bytes) {
            const ssize_t n = pread(s.fd, file_palette + got, palette_bytes - got,
                                    static_cast<off_t>(size - palette_bytes + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;  // the file has shrunk meanwhile: the rest lies past its end
            got += static_cast<size_t>(n);
        }
        std::memset(file_palette + got, past_end, palette_bytes - got);
    }
    const bool shift = size >= palette_bytes;
    for (auto& entry : image.palette) {
        entry.red = shift ? from[0] >> 2 : from[0];
        entry.green = shift ? from[1] >> 2 : from[1];
        entry.blue = shift ? from[2] >> 2 : from[2];
        from += 3;
    }
    return true;
}

// Reads the file into the record; false when it cannot be read.
bool Read_Picture(FILE* fp, pcx_picture& image) {
    pcx_stream s;
    s.fd = fileno(fp);
    s.bytes = stream_buffer;
    s.in = s.end = s.bytes;
    if (!Refill(s)) return false;

    // The header is kept as read; nothing in it is used. Every file is taken to be 320 x 200,
    // one 8-bit plane, run-length coded, with its palette in the last 768 bytes.
    auto* header = reinterpret_cast<unsigned char*>(&image.header);
    if (s.end - s.in >= static_cast<ptrdiff_t>(sizeof(pcx_header))) {
        std::memcpy(header, s.in, sizeof(pcx_header));
        s.in += sizeof(pcx_header);
    } else {
        for (size_t i = 0; i < sizeof(pcx_header); ++i)
            if (!Next_Byte(s, header[i])) return false;
    }
    return Decode_Pixels(s, image.buffer) && Read_Palette(s, image);
}

}  // namespace

void pcx_set_read_piece(size_t bytes) {
    read_piece = std::clamp<size_t>(bytes, 1, pcx_read_piece_max);
}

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

    // A file that cannot be opened (missing, not a regular file) or read is treated alike.
    FILE* fp = dos_fopen(filename, "rb");
    if (fp == nullptr) Stop_Missing_Picture(filename);
    const bool read = Read_Picture(fp, *image);
    std::fclose(fp);
    if (!read) Stop_Missing_Picture(filename);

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
