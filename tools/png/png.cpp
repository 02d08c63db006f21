/*
 * Builds a whole PNG in memory and only then opens the path, so bad arguments or a failed
 * compression leave an existing file there untouched. The rows are copied with a filter byte
 * before each, packed by one zlib call, and wrapped in IHDR, IDAT and IEND chunks in that order.
 * Each chunk is appended to the same byte vector, which is written out in one go.
 */
#include "tools/png/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Most significant byte first, as PNG stores its integers: 320 becomes 00 00 01 40.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    // An index, not a pointer, since the inserts below may move the vector's storage.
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

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb) {
    if (width <= 0 || height <= 0 || rgb == nullptr) return false;
    // Keep the raw size well inside what one compress2 call takes.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (1u << 26)) return false;

    // Each row is preceded by its filter byte, 0 (none).
    const size_t row = static_cast<size_t>(width) * 3;
    // A 320 x 200 picture has rows of 960 bytes, so this is 961 * 200 = 192200 bytes.
    std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) {
        uint8_t* dst = raw.data() + static_cast<size_t>(r) * (row + 1);
        dst[0] = 0;
        const uint8_t* src = rgb + static_cast<size_t>(r) * row;
        std::copy(src, src + row, dst + 1);
    }

    // Goes in as the room available and comes back as the bytes used; packed keeps its larger
    // size, so IDAT must take its length from here.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.push_back(8);  // bit depth
    header.push_back(2);  // colour type: RGB
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method
    header.push_back(0);  // no interlace
    put_chunk(out, "IHDR", header.data(), header.size());
    put_chunk(out, "IDAT", packed.data(), packed_size);
    put_chunk(out, "IEND", nullptr, 0);

    std::unique_ptr<FILE, file_closer> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
    // Closing flushes buffered bytes, so a full disk may show only here; release() keeps the
    // deleter from closing the file a second time.
    return std::fclose(file.release()) == 0;
}
