// The frame, the double buffer, pixel addresses, the palette registers and the retrace wait.
#include "gfx/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/state.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

class VideoTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(); }
    void TearDown() override { Delete_Double_Buffer(); }

    void Start(const vm_config& config = {}) {
        Delete_Double_Buffer();
        vm_reset(config);
        Reset_Program_State();
    }
};

TEST_F(VideoTest, SizesBeforeAnyCallDescribeTwoHundredRowsAndNoBuffer) {
    EXPECT_EQ(double_buffer, nullptr);
    EXPECT_EQ(buffer_height, 200);
    EXPECT_EQ(buffer_size, 32000);
}

TEST_F(VideoTest, CreateDoubleBufferSetsSizesOnlyWhenTheBlockIsThere) {
    const struct {
        int16_t lines;
        unsigned long alloc_limit;
        int16_t result;
        uint16_t height, size;  // 7 and 9 when they must be left as they were
    } cases[] = {
        {200, 0, 1, 200, 32000},      // the program's buffer: 64,320 bytes
        {200, 64320, 1, 200, 32000},  // the spare row is part of the block, and fits exactly
        {200, 64319, 0, 7, 9},        // one byte short: nothing changes
        {100, 64319, 1, 100, 16000}, {1, 0, 1, 1, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, limit " << c.alloc_limit);
        vm_config config;
        config.alloc_limit = c.alloc_limit;
        Start(config);
        buffer_height = 7;
        buffer_size = 9;
        int16_t result = -1;
        vm_run([&] { result = Create_Double_Buffer(c.lines); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(buffer_height, c.height);
        EXPECT_EQ(buffer_size, c.size);
        if (c.result == 0) {
            EXPECT_EQ(double_buffer, nullptr);
        } else {
            ASSERT_NE(double_buffer, nullptr);
            const std::vector<unsigned char> zeros(c.lines * 320U, 0);
            EXPECT_EQ(std::memcmp(double_buffer, zeros.data(), zeros.size()), 0);
        }
    }
}

TEST_F(VideoTest, DeleteTwiceFreesOnce) {
    vm_run([] {
        ASSERT_EQ(Create_Double_Buffer(200), 1);
        Delete_Double_Buffer();
        EXPECT_EQ(double_buffer, nullptr);
        Delete_Double_Buffer();
    });
}

TEST_F(VideoTest, PixelsAreAddressedRowByRow) {
    vm_run([] { ASSERT_EQ(Create_Double_Buffer(200), 1); });
    const struct {
        int16_t x, y;
        int offset;
    } cases[] = {{0, 0, 0}, {319, 0, 319}, {0, 1, 320}, {5, 7, 2245}, {319, 199, 63999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        std::memset(vga_memory, 0, 64000);
        std::memset(double_buffer, 0, 64000);

        Plot_Pixel_Fast(c.x, c.y, 0xA5);
        Plot_Pixel_Fast_DB(c.x, c.y, 0x5A);
        EXPECT_EQ(vga_memory[c.offset], 0xA5);
        EXPECT_EQ(double_buffer[c.offset], 0x5A);
        // Nothing else moved.
        EXPECT_EQ(std::count(vga_memory, vga_memory + 64000, 0), 63999);
        EXPECT_EQ(std::count(double_buffer, double_buffer + 64000, 0), 63999);

        EXPECT_EQ(Get_Pixel(c.x, c.y), 0xA5);
        EXPECT_EQ(Get_Pixel_DB(c.x, c.y), 0x5A);
    }
}

TEST_F(VideoTest, ShowDoubleBufferCopiesBufferSizeWords) {
    vm_run([] { ASSERT_EQ(Create_Double_Buffer(200), 1); });
    for (int i = 0; i < 64000; ++i) double_buffer[i] = static_cast<unsigned char>(i * 7 + 3);

    std::memset(vga_memory, 0xEE, 64000);
    Show_Double_Buffer(double_buffer);
    EXPECT_EQ(std::memcmp(vga_memory, double_buffer, 64000), 0) << "200 rows replace the frame";

    // A smaller buffer shows its own rows and leaves the rest of the frame as it was.
    buffer_size = 16000;
    std::memset(vga_memory, 0xEE, 64000);
    Show_Double_Buffer(double_buffer);
    EXPECT_EQ(std::memcmp(vga_memory, double_buffer, 32000), 0);
    EXPECT_EQ(std::count(vga_memory + 32000, vga_memory + 64000, 0xEE), 32000);
}

// A buffer taller than the frame shows its first 200 rows and writes nothing past the frame's
// 64,000 bytes (the sanitizer build reports any byte written beyond them).
TEST_F(VideoTest, ShowDoubleBufferOfMoreRowsStopsAtTheEndOfTheFrame) {
    vm_run([] { ASSERT_EQ(Create_Double_Buffer(240), 1); });
    ASSERT_EQ(buffer_size, 240 * 160);
    for (int i = 0; i < 240 * 320; ++i) double_buffer[i] = static_cast<unsigned char>(i * 13 + 1);
    std::memset(vga_memory, 0xEE, 64000);
    Show_Double_Buffer(double_buffer);
    EXPECT_EQ(std::memcmp(vga_memory, double_buffer, 64000), 0);
}

TEST_F(VideoTest, FillDoubleBufferUsesTheLowByteOverItsRows) {
    vm_run([] { ASSERT_EQ(Create_Double_Buffer(100), 1); });
    double_buffer[32000] = 0x11;  // the spare row
    Fill_Double_Buffer(0x1234);
    EXPECT_EQ(std::count(double_buffer, double_buffer + 32000, 0x34), 32000);
    EXPECT_EQ(double_buffer[32000], 0x11);
}

TEST_F(VideoTest, PaletteRegistersTravelThroughTheDacAndKeepTheLightFields) {
    vm_run([] {
        outp(0x3C6, 0x0F);  // a pixel mask left by someone else
        RGB_color out = {10, 20, 30, 41, 42, 43, 44, 45, 46};
        Set_Palette_Register(200, &out);
        EXPECT_EQ(inp(0x3C6), 0xFF) << "all 8 bits of a pixel select the register";

        ASSERT_EQ(vm_palette_writes().size(), 1U);
        const vm_palette_write& w = vm_palette_writes()[0];
        EXPECT_EQ(w.reg, 200);
        EXPECT_EQ(w.red, 10);
        EXPECT_EQ(w.green, 20);
        EXPECT_EQ(w.blue, 30);

        // Neighbours untouched: the three components went to this one register.
        uint8_t rgb[3];
        vm_palette(201, rgb);
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);

        outp(0x3C6, 0x0F);
        RGB_color in = {1, 2, 3, 51, 52, 53, 54, 55, 56};
        Get_Palette_Register(200, &in);
        EXPECT_EQ(inp(0x3C6), 0xFF);
        const RGB_color expected = {10, 20, 30, 51, 52, 53, 54, 55, 56};
        EXPECT_EQ(std::memcmp(&in, &expected, sizeof in), 0) << "only red, green and blue are read";
        EXPECT_EQ(vm_palette_writes().size(), 1U) << "a read writes nothing";
    });
}

TEST_F(VideoTest, WaitForVsyncReturnsAtTheStartOfTheNextRetrace) {
    vm_config config;
    config.poll_step_us = 100;  // fine enough to see where a retrace begins
    Start(config);
    vm_run([] {
        Wait_For_Vsync();
        const uint64_t first = vm_now_ms();
        EXPECT_TRUE(inp(0x3DA) & 0x08) << "returns while the retrace is on";

        // Called again during that same retrace, it waits for the next one: the display
        // refreshes 70 times a second.
        Wait_For_Vsync();
        const uint64_t second = vm_now_ms();
        EXPECT_GE(second - first, 13U);
        EXPECT_LE(second - first, 15U);
    });
}

}  // namespace
