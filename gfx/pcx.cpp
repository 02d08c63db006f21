// PCX pictures: reading a 320 x 200, 256-colour file into a picture record and showing it.
#include "gfx/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/dos.h"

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
    FILE* file = nullptr;                // read through the machine's file services
    unsigned char* bytes = nullptr;      // the buffer: file bytes from offset on
    const unsigned char* in = nullptr;   // the next byte to decode
    const unsigned char* end = nullptr;  // the end of what has been read
    uint64_t offset = 0;                 // where in the file bytes[0] stands
    bool at_end = false;                 // a read has reached the end of the file
};

// Bytes kept before a refill (what a block of codes under way may still need) and read after
// them.
constexpr size_t stream_keep = 32;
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
    // A piece is read whole, or up to the end of the file: a read that gives fewer bytes than
    // asked is most often at the end, which the next read, giving none, makes sure of (a
    // file on a network or a FUSE mount may give less in the middle). At the end the palette
    // is known to stand in the buffer, and no call asks for the size.
    size_t want = read_piece;
    for (;;) {
        const long got = dos_read(s.file, s.bytes + (s.end - s.bytes), want);
        if (got < 0) return false;
        if (got == 0) {
            s.at_end = true;
            return true;
        }
        s.end += got;
        want -= static_cast<size_t>(got);
        if (want == 0) return true;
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

// Eight copies of each byte value: a run's pixels go out eight bytes a store.
struct run_pattern_table {
    uint64_t of[256];
    constexpr run_pattern_table() : of{} {
        for (unsigned v = 0; v < 256; ++v) of[v] = v * 0x0101010101010101ULL;
    }
};
constexpr run_pattern_table run_patterns;

inline void Store_8(unsigned char* to, uint64_t pattern) { std::memcpy(to, &pattern, 8); }

// A run's pixels from to: 16 bytes, 64 when it is longer than 16 (the longest is 63), the bytes
// beyond it to be overwritten by what follows. The longer runs are rare in the game's pictures:
// laid out as the rare way, they let a picture decode measurably faster (bench/pcx_bench.cpp).
inline void Store_Run(unsigned char* to, size_t code, uint64_t pattern) {
    Store_8(to, pattern);
    Store_8(to + 8, pattern);
    if (code > run_marker + 16) [[unlikely]]
        for (int stored = 16; stored < 64; stored += 8) Store_8(to + stored, pattern);
}

// Whether any of the 16 bytes from in starts a run: has its top two bits set.
inline bool Has_Run_Code(const unsigned char* in) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, in, 8);
    std::memcpy(&b, in + 8, 8);
    return ((a & (a << 1)) | (b & (b << 1))) & 0x8080808080808080ULL;
}

// A block of codes stands at fixed offsets from in and out: code k of the block is in[k], its
// pixels go to out[k], as long as every code before it was a single pixel. A run moves both
// (in by its second byte, out by its length less one), so that the codes after it keep their
// offsets: a single pixel costs a load, a test and a store. A run of none moves out back by one:
// out must stand 16 bytes into the pixels for a block.
template <int k>
inline void Decode_Code(const unsigned char*& in, unsigned char*& out) {
    const size_t code = in[k];
    if (code < run_marker) {
        out[k] = static_cast<unsigned char>(code);
        return;
    }
    Store_Run(out + k, code, run_patterns.of[in[k + 1]]);
    in += 1;
    out += static_cast<ptrdiff_t>(code) - (run_marker + 1);
}

// One code as it stands, for the first pixels: a run of none moves nothing back.
inline void Decode_One_Code(const unsigned char*& in, unsigned char*& out) {
    const unsigned char code = *in++;
    if (code < run_marker) {
        *out++ = code;
        return;
    }
    Store_Run(out, code, run_patterns.of[*in++]);
    out += code - run_marker;
}

// Decodes the run-length code from the stream into pixels, as one stream across the rows. The
// count is tested only before each code, so decoding stops once more than 64,000 bytes are
// stored: a standard file leaves its palette marker in the last byte of the buffer. False when
// the file cannot be read.
bool Decode_Pixels(pcx_stream& s, unsigned char* pixels) {
    // Blocks of 16 codes while the block's bytes lie in what has been read (at most 32) and its
    // pixels fit the buffer (at most 16 x 62 + 64 bytes written): no test of the bounds in
    // between.
    constexpr ptrdiff_t block_codes = 16;
    constexpr ptrdiff_t block_in = 2 * block_codes;
    constexpr ptrdiff_t block_out = block_codes * 64 + 64;
    constexpr ptrdiff_t code_out = 64;  // the most one code writes
    unsigned char* out = pixels;
    unsigned char* const lead_in = pixels + block_codes;  // where blocks may begin
    unsigned char* const full = pixels + pcx_buffer_size;
    unsigned char* const out_stop = full - block_out;  // the last place a block may start
    // Locals, which the stores to the pixels cannot be taken to change.
    const unsigned char* in = s.in;
    const unsigned char* end = s.end;
    for (;;) {
        while (out < lead_in && end - in > 1) Decode_One_Code(in, out);
        if (out >= lead_in && end - in >= block_in) {
            const unsigned char* const in_stop = end - block_in;
            while (out <= out_stop && in <= in_stop) {
                const unsigned char* const block_start = in;
                Decode_Code<0>(in, out);
                Decode_Code<1>(in, out);
                Decode_Code<2>(in, out);
                Decode_Code<3>(in, out);
                Decode_Code<4>(in, out);
                Decode_Code<5>(in, out);
                Decode_Code<6>(in, out);
                Decode_Code<7>(in, out);
                Decode_Code<8>(in, out);
                Decode_Code<9>(in, out);
                Decode_Code<10>(in, out);
                Decode_Code<11>(in, out);
                Decode_Code<12>(in, out);
                Decode_Code<13>(in, out);
                Decode_Code<14>(in, out);
                Decode_Code<15>(in, out);
                in += block_codes;
                out += block_codes;
                // A block of single pixels is most often part of a longer stretch of them (a
                // picture's text and drawings): such stretches are copied 16 bytes at a time
                // until a run code stands among the next 16.
                if (in == block_start + block_codes) {
                    while (out <= out_stop && in <= in_stop && !Has_Run_Code(in)) {
                        std::memcpy(out, in, block_codes);
                        in += block_codes;
                        out += block_codes;
                    }
                }
            }
        }
        s.in = in;
        if (out > out_stop || s.at_end) break;
        if (!Refill(s)) return false;  // fewer than 32 bytes left: read on
        in = s.in;
        end = s.end;
    }
    while (full - out >= code_out && end - in > 1) Decode_One_Code(in, out);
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
// from its place. In a file too short to hold them every component lies past the
// end, where the end-of-file mark (all ones) is not shifted: the component is 255, not 63.
// False when the file cannot be read.
bool Read_Palette(const pcx_stream& s, pcx_picture& image) {
    const uint64_t read_to = s.offset + static_cast<uint64_t>(s.end - s.bytes);
    uint64_t size = read_to;
    if (!s.at_end) {
        // Not all read: the size from the machine, and the palette then read by position.
        const int64_t file_size = dos_file_size(s.file);
        if (file_size < 0) return false;
        size = static_cast<uint64_t>(file_size);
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
            const long n = dos_read_at(s.file, file_palette + got, palette_bytes - got,
                                       size - palette_bytes + got);
            if (n < 0) return false;
            if (n == 0) break;  // the file has shrunk meanwhile: the rest lies past its end
            got += static_cast<size_t>(n);
        }
        std::memset(file_palette + got, past_end, palette_bytes - got);
    }
    // The components shifted eight at a time, then set out entry by entry.
    unsigned char components[palette_bytes];
    if (size >= palette_bytes) {
        for (size_t i = 0; i < palette_bytes; i += 8) {
            uint64_t eight = 0;
            std::memcpy(&eight, from + i, 8);
            eight = (eight >> 2) & 0x3F3F3F3F3F3F3F3FULL;
            std::memcpy(components + i, &eight, 8);
        }
    } else {
        std::memcpy(components, from, palette_bytes);
    }
    const unsigned char* component = components;
    for (auto& entry : image.palette) {
        entry.red = component[0];
        entry.green = component[1];
        entry.blue = component[2];
        component += 3;
    }
    return true;
}

// Reads the file into the record; false when it cannot be read.
bool Read_Picture(FILE* fp, pcx_picture& image) {
    pcx_stream s;
    s.file = fp;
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
