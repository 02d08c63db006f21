// The frame, the mode switch, the DAC behind its ports and the retrace bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

// Drives the emulated video hardware through port reads and writes and compares what it does with
// the machine's own records. Colours go in through ports 0x3C8 and 0x3C9 and are checked through
// vm_palette and the write log. The retrace tests poll port 0x3DA inside vm_run and measure
// against the machine's clock.
class MachineVideoTest : public ::testing::Test {
  protected:
    void SetUp() override { vm_reset(); }
    static void Write(int reg, uint8_t r, uint8_t g, uint8_t b) {
        outp(0x3C8, static_cast<unsigned char>(reg));
        outp(0x3C9, r);
        outp(0x3C9, g);
        outp(0x3C9, b);
    }
    static void Expect_Register(int reg, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t c[3];
        vm_palette(reg, c);
        EXPECT_EQ(c[0], r) << reg;
        EXPECT_EQ(c[1], g) << reg;
        EXPECT_EQ(c[2], b) << reg;
    }
};

TEST_F(MachineVideoTest, ModeNineteenClearsTheFrameTextModeLeavesIt) {
    EXPECT_EQ(vm_video_mode(), 3);
    // A nonzero fill, so that zeros found after the switch prove it cleared the frame.
    std::memset(vga_memory, 9, sizeof vga_memory);
    bios_set_mode(19);
    EXPECT_EQ(vm_video_mode(), 19);
    for (int i : {0, 31999, 63999}) EXPECT_EQ(vm_frame()[i], 0) << i;
    vga_memory[100] = 5;
    bios_set_mode(3);
    EXPECT_EQ(vm_video_mode(), 3);
    EXPECT_EQ(vm_frame()[100], 5);
}

TEST_F(MachineVideoTest, DacWritesTriplesMaskedToSixBitsAndMovesOn) {
    outp(0x3C8, 254);
    // Nine bytes fill registers 254, 255 and 0. Only the low six bits count: 70 becomes 6 and 255
    // becomes 63.
    for (unsigned char v : {70, 1, 2, 3, 4, 255, 10, 11, 12}) outp(0x3C9, v);
    Expect_Register(254, 6, 1, 2);
    Expect_Register(255, 3, 4, 63);
    Expect_Register(0, 10, 11, 12);  // the index wraps from 255 to 0
    outp(0x3C9, 20);                 // an unfinished triple changes nothing yet
    outp(0x3C9, 21);
    Expect_Register(1, 0, 0, 0);

    const auto& writes = vm_palette_writes();
    ASSERT_EQ(writes.size(), 3u) << "one record per completed triple";
    EXPECT_EQ(writes[0].reg, 254);
    EXPECT_EQ(writes[1].reg, 255);
    EXPECT_EQ(writes[2].reg, 0);
    EXPECT_EQ(writes[1].blue, 63);

    // Without that restart, the pending 20 and 21 would take this 1 as their blue.
    Write(1, 1, 2, 3);  // a new write index starts a fresh triple
    Expect_Register(1, 1, 2, 3);
}

TEST_F(MachineVideoTest, DacReadsBackThroughTheReadIndex) {
    Write(7, 10, 20, 30);
    Write(8, 40, 50, 60);
    outp(0x3C6, 0xFF);
    EXPECT_EQ(inp(0x3C6), 0xFF);
    outp(0x3C7, 7);
    uint8_t got[6];
    // The index is set once; after three reads it moves from register 7 to 8.
    for (uint8_t& v : got) v = inp(0x3C9);
    EXPECT_EQ((std::vector<uint8_t>(got, got + 6)), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(vm_palette_writes().size(), 2u) << "reading records nothing";
}

TEST_F(MachineVideoTest, RetraceBitComesSeventyTimesASecond) {
    int starts = 0;
    // Starting as true keeps a retrace already under way at the first poll from counting as a
    // start.
    bool was = true;
    vm_run([&] {
        while (vm_now_ms() < 1000) {
            const bool now = (inp(0x3DA) & 8) != 0;
            if (now && !was) ++starts;
            was = now;
        }
    });
    EXPECT_EQ(starts, 70);
}

TEST_F(MachineVideoTest, WaitingForRetraceTerminatesAtItsStart) {
    vm_run([] {
        for (int frame = 0; frame < 3; ++frame) {
            // Let a running retrace finish first, or one retrace could satisfy several passes.
            while (inp(0x3DA) & 8) {
            }
            while (!(inp(0x3DA) & 8)) {
            }
        }
    });
    // The third retrace after the start begins 2.9 frames in: 1/70 s less 1/700 s, twice on.
    EXPECT_GE(vm_now_ms(), 41u);
    // 2.9 / 70 s is about 41.4 ms; the rest is room for polling.
    EXPECT_LE(vm_now_ms(), 43u);
}

}  // namespace
