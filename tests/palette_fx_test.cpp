// The palette effects on the virtual machine: the fade to black and the hall-of-fame rotation.
#include "gfx/palette_fx.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/virtual/vm.h"
#include "tests/machine_fixture.h"

namespace {

// The struct starts zeroed, so the fields not set here reach Set_Palette_Register as 0 and not as
// stack garbage.
void Set_Register(int reg, rgb c) {
    RGB_color color{};
    color.red = c[0];
    color.green = c[1];
    color.blue = c[2];
    Set_Palette_Register(int16_t(reg), &color);
}

class PaletteFxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
    }
};

// A component falls by one per pass and stops at 0: after sixty passes 63 becomes 3 and 61 becomes
// 1, while 30 and 59 end at 0. Register 255 lies outside those passes and goes from (40, 50, 60)
// to black in one write.
TEST_F(PaletteFxTest, FadeLowersRegistersOneToTwoFiftyFourBySixtyStepsThenBlackensTheLast) {
    struct fade_case {
        int reg;
        rgb before, after;
    };
    const fade_case cases[] = {
        {0, {10, 20, 30}, {10, 20, 30}},  // never touched
        {1, {63, 30, 0}, {3, 0, 0}},     {2, {1, 1, 1}, {0, 0, 0}},
        {128, {60, 59, 0}, {0, 0, 0}},   {254, {61, 62, 63}, {1, 2, 3}},
        {255, {40, 50, 60}, {0, 0, 0}},
    };

    Run_On_Machine([&] {
        for (const fade_case& c : cases) Set_Register(c.reg, c.before);
        // Set_Register goes through Set_Palette_Register too, so the fade's own writes are counted
        // from this point in the log.
        std::size_t writes_before = vm_palette_writes().size();
        uint64_t started = vm_now_ms();

        Fade_Lights();

        EXPECT_EQ(vm_now_ms(), started + 600) << "sixty pauses of 10 ms";
        for (const fade_case& c : cases)
            EXPECT_EQ(Register(c.reg), c.after) << "register " << c.reg;

        // Sixty passes over 1..254 in ascending order, each after a 10 ms pause, then 255 once.
        const std::vector<vm_palette_write>& writes = vm_palette_writes();
        ASSERT_EQ(writes.size() - writes_before, 60u * 254 + 1);
        for (int pass = 0; pass < 60; ++pass) {
            for (int reg = 1; reg <= 254; ++reg) {
                // Each pass fills 254 consecutive entries: pass 1, register 1 is entry 254 after
                // writes_before.
                const vm_palette_write& w = writes[writes_before + pass * 254 + (reg - 1)];
                ASSERT_EQ(w.reg, reg) << "pass " << pass;
                // Pass 0 is expected at started itself and pass 59 at started + 590; the last
                // pause then puts the write to 255 at started + 600.
                ASSERT_EQ(w.ms, started + 10 * pass) << "pass " << pass;
            }
        }
        const vm_palette_write& first_of_two = writes[writes_before + 1];
        EXPECT_EQ((rgb{first_of_two.red, first_of_two.green, first_of_two.blue}), (rgb{0, 0, 0}))
            << "(1, 1, 1) is black after the first pass";
        const vm_palette_write& last = writes.back();
        EXPECT_EQ(last.reg, 255);
        EXPECT_EQ(last.ms, started + 600);
        EXPECT_EQ((rgb{last.red, last.green, last.blue}), (rgb{0, 0, 0}));
    });
}

TEST_F(PaletteFxTest, RotationMovesTheOddRegistersTowardsTheFirstAndTenStepsComeBack) {
    Run_On_Machine([&] {
        std::map<int, rgb> start;
        for (int reg = 140; reg <= 160; ++reg) {
            // Red rises from 0 to 20 while green falls from 63 to 43, so no two registers share a
            // colour and a move to the wrong place shows.
            rgb c{uint8_t(reg - 140), uint8_t(63 - (reg - 140)), uint8_t(reg % 7)};
            Set_Register(reg, c);
            start[reg] = c;
        }

        Rotate_Palette();
        for (int reg = 141; reg <= 157; reg += 2)
            EXPECT_EQ(Register(reg), start[reg + 2]) << "register " << reg;
        // The first odd register's colour wraps round to the last one, which has no odd neighbour
        // above it in the range.
        EXPECT_EQ(Register(159), start[141]);
        for (int reg = 140; reg <= 160; reg += 2)
            EXPECT_EQ(Register(reg), start[reg]) << "even register " << reg << " untouched";

        // There are ten odd registers from 141 to 159. One step is already done, so nine more
        // complete the cycle and bring every colour home.
        for (int step = 1; step < 10; ++step) Rotate_Palette();
        for (int reg = 140; reg <= 160; ++reg)
            EXPECT_EQ(Register(reg), start[reg]) << "register " << reg;
    });
}

}  // namespace
