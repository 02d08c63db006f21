// Fuzzing the picture reader: any file, of any length and content, must decode into the
// record's buffers without reading or writing outside them, give exactly what a plain reading
// of the format's rules gives, and leave no block held.
//
// The input's length picks one of three ways to load it, so that every way is reached from
// the same seeds: with the picture's palette loaded into the registers, without it, and with
// no room for the pixel buffer. It also picks how many bytes the reader takes from the file at
// a time, from one byte to all of a picture, so that the refills of its buffer fall at every
// place of the header, the codes and the palette. The file lives in memory only (an unnamed file
// reached through /proc/self/fd), so a run leaves nothing behind, even when it stops on a report.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/state.h"
#include "gfx/pcx.h"
#include "machine/virtual/vm.h"

namespace {

enum class load_way { with_palette, without_palette, no_room };

load_way Way_For(size_t size) {
    if (size % 8 == 7) return load_way::no_room;
    return size % 2 == 0 ? load_way::with_palette : load_way::without_palette;
}

// At most 64 refills an input, so that large inputs cost few reads.
size_t Piece_For(size_t size) {
    constexpr size_t pieces[] = {pcx_read_piece_max, 1, 2, 7, 9, 64, 129, 767, 4096};
    return std::max(pieces[(size / 8) % std::size(pieces)], size / 64);
}

// The record as the rules of the format give it, byte by byte. Left out of the coverage that
// steers the fuzzer: it only checks, and its own branches would only slow each input down.
struct expected_picture {
    std::array<uint8_t, sizeof(pcx_header)> header;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(pcx_buffer_size);
    std::array<uint8_t, 768> palette;
};

// Past the end of the file every byte reads as 255.
__attribute__((no_sanitize("coverage"))) inline uint8_t Byte_At(const uint8_t* data, size_t size,
                                                                size_t at) {
    return at < size ? data[at] : 255;
}

__attribute__((no_sanitize("coverage"))) expected_picture Read_By_The_Rules(const uint8_t* data,
                                                                            size_t size) {
    expected_picture out;
    size_t at = 0;
    for (uint8_t& b : out.header) b = Byte_At(data, size, at++);
    size_t count = 0;
    while (count <= 64000) {
        const uint8_t code = Byte_At(data, size, at++);
        if (code >= 192) {
            const uint8_t value = Byte_At(data, size, at++);
            for (int run = code - 192; run > 0 && count < pcx_buffer_size; --run)
                out.pixels[count++] = value;
        } else {
            out.pixels[count++] = code;
        }
    }
    for (size_t i = 0; i < out.palette.size(); ++i)
        out.palette[i] = size >= 768 ? data[size - 768 + i] >> 2 : 255;
    return out;
}

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "pcx_fuzz: %s\n", what);
    std::abort();
}

// The unnamed file the inputs are written to, and the folder and name it is opened by.
struct memory_file {
    int fd = -1;
    std::string folder = "/proc/self/fd";
    std::string name;
};

const memory_file& File() {
    static const memory_file file = [] {
        memory_file f;
        f.fd = memfd_create("pcx_fuzz", 0);
        Require(f.fd >= 0, "cannot make the in-memory file");
        f.name = std::to_string(f.fd);
        return f;
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader's one console message ("couldn't allocate screen buffer") would flood the
    // terminal; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const memory_file& file = File();
    Require(ftruncate(file.fd, 0) == 0, "cannot empty the in-memory file");
    Require(size == 0 || pwrite(file.fd, data, size, 0) == static_cast<ssize_t>(size),
            "cannot write the in-memory file");

    const load_way way = Way_For(size);
    vm_config config;
    config.data_dir = file.folder;
    if (way == load_way::no_room) config.alloc_limit = pcx_buffer_size - 1;
    vm_reset(config);
    Reset_Program_State();

    pcx_set_read_piece(Piece_For(size));
    bool loaded = false;
    const vm_outcome outcome = vm_run([&] {
        PCX_Init(&intro_pcx);
        PCX_Load(file.name.c_str(), &intro_pcx, way == load_way::with_palette ? 1 : 0);
        loaded = true;
        if (way == load_way::no_room) {
            Require(intro_pcx.buffer == nullptr, "a buffer beyond the memory there is");
        } else {
            const expected_picture want = Read_By_The_Rules(data, size);
            Require(std::memcmp(&intro_pcx.header, want.header.data(), want.header.size()) == 0,
                    "the header differs from the file's first 128 bytes");
            Require(std::memcmp(intro_pcx.buffer, want.pixels.data(), want.pixels.size()) == 0,
                    "the pixels differ from the rules' decoding");
            for (int i = 0; i < 256; ++i) {
                const RGB_color& c = intro_pcx.palette[i];
                Require(c.red == want.palette[3 * i] && c.green == want.palette[3 * i + 1] &&
                            c.blue == want.palette[3 * i + 2],
                        "the palette differs from the file's last 768 bytes");
            }
            const size_t writes = vm_palette_writes().size();
            Require(writes == (way == load_way::with_palette ? 256u : 0u),
                    "the palette registers were not loaded as asked");
        }
        PCX_Show_Buffer(&intro_pcx);
        if (intro_pcx.buffer != nullptr) {
            Require(std::memcmp(vm_frame(), intro_pcx.buffer, 64000) == 0,
                    "the frame is not the picture");
        } else {
            const unsigned char* frame = vm_frame();
            Require(std::all_of(frame, frame + 64000, [](unsigned char p) { return p == 0; }),
                    "a record without a buffer changed the frame");
        }
        PCX_Delete(&intro_pcx);
    });
    Require(loaded && !outcome.exited && !outcome.stopped, "the load did not return");
    Require(intro_pcx.buffer == nullptr && vm_blocks_held() == 0 && vm_stray_frees() == 0,
            "the pixel buffer was not given back exactly once");
    return 0;
}
