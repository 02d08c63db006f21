/*
 * Packs 8-bit RGB or RGBA pixels into a PNG file and reads such files back as RGB, with zlib doing
 * the compression and the checksums. Both writers share one routine, which builds the complete
 * file in memory before it opens the path. The reader goes the other way: it walks the chunks,
 * gathers the compressed data, inflates it and strips the filter byte from each row. It takes only
 * 8-bit RGB without interlacing and with unfiltered rows, so a file written with opacity is
 * refused.
 */
#include "base/png/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// PNG numbers go most significant byte first: 320 becomes 00 00 01 40.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    // Kept as an index, since the inserts below may move the vector's storage.
    size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + type_at, static_cast<uInt>(4 + size));
    put_u32(out, static_cast<uint32_t>(crc));
}

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

namespace {

// An 8-bit picture of channels 3 (RGB) or 4 (RGBA) bytes a pixel.
bool write_png(const std::string& path, int width, int height, const uint8_t* pixels,
               int channels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return false;
    // Keep the raw size well inside what one compress2 call takes.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (1u << 26)) return false;

    // Each row is preceded by its filter byte, 0 (none).
    const size_t row = static_cast<size_t>(width) * channels;
    // A 16 x 16 RGBA picture has rows of 64 bytes, so this holds 65 * 16 = 1040 bytes.
    std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) {
        uint8_t* dst = raw.data() + static_cast<size_t>(r) * (row + 1);
        dst[0] = 0;
        const uint8_t* src = pixels + static_cast<size_t>(r) * row;
        std::copy(src, src + row, dst + 1);
    }

    // packed_size goes in as the room available and comes back as the bytes used, so the IDAT
    // chunk must take packed_size, not packed.size().
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.push_back(8);                      // bit depth
    header.push_back(channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
    header.push_back(0);                      // compression: deflate
    header.push_back(0);                      // filter method
    header.push_back(0);                      // no interlace
    put_chunk(out, "IHDR", header.data(), header.size());
    put_chunk(out, "IDAT", packed.data(), packed_size);
    put_chunk(out, "IEND", nullptr, 0);

    std::unique_ptr<FILE, file_closer> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
    // Buffered bytes may fail to reach the disk until the close, so its result counts. release()
    // keeps the deleter from closing the file a second time.
    return std::fclose(file.release()) == 0;
}

}  // namespace

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb) {
    return write_png(path, width, height, rgb, 3);
}

bool write_png_rgba(const std::string& path, int width, int height, const uint8_t* rgba) {
    return write_png(path, width, height, rgba, 4);
}

bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives no bytes and fails the size test below.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return false;
    auto u32 = [&](size_t at) {
        return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
               uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    // Zero sizes make a file without an IHDR chunk fail the check after the loop.
    width = height = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        const uint32_t size = u32(at);
        // The loop condition keeps this subtraction from wrapping; 12 covers the length, type and
        // CRC fields.
        if (size > file.size() - at - 12) return false;
        const uint8_t* type = file.data() + at + 4;
        const uint8_t* data = type + 4;
        if (crc32(crc32(0L, Z_NULL, 0), type, size + 4) != u32(at + 8 + size)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (size != 13) return false;
            width = static_cast<int>(u32(at + 8));
            height = static_cast<int>(u32(at + 12));
            if (data[8] != 8 || data[9] != 2 || data[12] != 0) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several IDAT chunks, so they are joined in
            // file order before inflating.
            packed.insert(packed.end(), data, data + size);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12 + size;
    }
    // The limit of 8192 a side keeps the buffer below to about 201 million bytes.
    if (!ended || width <= 0 || height <= 0 || width > (1 << 13) || height > (1 << 13))
        return false;
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        raw_size != raw.size())
        return false;
    // Earlier failures leave the caller's pixels untouched; a filtered row below leaves only the
    // rows before it.
    rgb.clear();
    rgb.reserve(row * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) {
        const uint8_t* line = raw.data() + static_cast<size_t>(r) * (row + 1);
        if (line[0] != 0) return false;  // rows are written unfiltered
        rgb.insert(rgb.end(), line + 1, line + 1 + row);
    }
    return true;
}
