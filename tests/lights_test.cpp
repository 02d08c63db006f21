// The light buttons on the virtual machine: colours, tones, the tone-then-light order and the
// tick arithmetic of a click's flash.
#include "game/lights.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "tests/machine_fixture.h"

namespace {

rgb Current(const RGB_color& c) { return {c.red, c.green, c.blue}; }

// Palette writes to one register, in order.
std::vector<vm_palette_write> Writes_To(int reg) {
    std::vector<vm_palette_write> found;
    for (const vm_palette_write& w : vm_palette_writes())
        if (w.reg == reg) found.push_back(w);
    return found;
}

// The BIOS tick in force at a recorded time (records are in whole milliseconds; a tick that
// fell due within that millisecond counts).
uint32_t Tick_At(uint64_t ms) { return machine_ticks_at(ms * 1000 + 999); }

class LightsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
        Fill_Color_Buttons();
        SOUND_ON = 1;
    }
};

TEST_F(LightsTest, EachLightHasItsColoursAndItsToneOnBothScales) {
    struct light_case {
        rgb unlit, lit;
        unsigned hz_before_game, hz_from_game;
    };
    const light_case lights[12] = {
        {{46, 46, 0}, {63, 63, 0}, 100, 150},     {{35, 0, 0}, {63, 0, 0}, 200, 300},
        {{0, 0, 35}, {0, 0, 63}, 300, 450},       {{0, 35, 0}, {0, 63, 0}, 400, 600},
        {{20, 0, 26}, {50, 0, 56}, 500, 750},     {{63, 16, 2}, {63, 36, 22}, 600, 900},
        {{11, 23, 40}, {33, 43, 63}, 700, 1050},  {{30, 13, 1}, {50, 33, 21}, 800, 1200},
        {{6, 16, 5}, {26, 36, 25}, 900, 1350},    {{20, 20, 20}, {50, 50, 50}, 1000, 1500},
        {{53, 19, 19}, {63, 39, 39}, 1100, 1650}, {{63, 40, 22}, {63, 60, 42}, 1200, 1800},
    };

    Run_On_Machine([&] {
        for (int8_t game_play : {0, 1}) {
            GAME_PLAY = game_play;
            for (int16_t n = 0; n < 12; ++n) {
                SCOPED_TRACE(testing::Message()
                             << "light " << n << ", GAME_PLAY " << int(game_play));
                const light_case& want = lights[n];
                const RGB_color& entry = Color_Button[n];
                EXPECT_EQ((rgb{entry.red_on, entry.green_on, entry.blue_on}), want.lit);
                EXPECT_EQ((rgb{entry.red_off, entry.green_off, entry.blue_off}), want.unlit);
                if (game_play == 0) {
                    EXPECT_EQ(Current(entry), want.unlit) << "filled unlit";
                }

                std::size_t tones_before = vm_tones().size();
                Click_Button_On(int16_t(220 + n), n);
                ASSERT_EQ(vm_tones().size(), tones_before + 1);
                EXPECT_EQ(vm_tones().back().freq,
                          game_play ? want.hz_from_game : want.hz_before_game);
                EXPECT_EQ(vm_tones().back().length_ms, 80u);
                EXPECT_EQ(Register(220 + n), want.lit);
                EXPECT_EQ(Current(entry), want.lit);

                Click_Button_Off(int16_t(220 + n), n);
                EXPECT_EQ(vm_tones().size(), tones_before + 1) << "going out is silent";
                EXPECT_EQ(Register(220 + n), want.unlit);
                EXPECT_EQ(Current(entry), want.unlit);
            }
        }
    });
}

// A light already lit is lit again in full: its tone sounds again and the register is written.
TEST_F(LightsTest, LightingALitLightPlaysItsToneAgain) {
    Run_On_Machine([] {
        Click_Button_On(223, 3);
        const uint64_t second_call = vm_now_ms();
        Click_Button_On(223, 3);

        ASSERT_EQ(vm_tones().size(), 2u);
        EXPECT_EQ(vm_tones()[1].freq, 400u);
        EXPECT_EQ(vm_tones()[1].start_ms, second_call);
        EXPECT_EQ(vm_tones()[1].length_ms, 80u);
        const std::vector<vm_palette_write> writes = Writes_To(223);
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1].ms, second_call + 80);
        EXPECT_EQ((rgb{writes[1].red, writes[1].green, writes[1].blue}), (rgb{0, 63, 0}));
    });
}

// The light comes on only when its 80 ms are over, whether the tone sounds or not.
TEST_F(LightsTest, LightComesOnAfterItsEightyMillisecondsWithSoundOnOrOff) {
    for (int8_t sound_on : {1, 0}) {
        SetUp();
        SOUND_ON = sound_on;
        SCOPED_TRACE(testing::Message() << "SOUND_ON " << int(sound_on));
        Run_On_Machine([&] {
            delay(500);
            uint64_t called = vm_now_ms();
            Click_Button_On(222, 2);
            EXPECT_EQ(vm_now_ms(), called + 80);

            std::vector<vm_palette_write> writes = Writes_To(222);
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].ms, called + 80);
            EXPECT_EQ((rgb{writes[0].red, writes[0].green, writes[0].blue}), (rgb{0, 0, 63}));

            if (sound_on) {
                ASSERT_EQ(vm_tones().size(), 1u);
                EXPECT_EQ(vm_tones()[0].start_ms, called);
                EXPECT_EQ(vm_tones()[0].length_ms, 80u);
            } else {
                EXPECT_TRUE(vm_tones().empty());
            }
        });
    }
}

// A flash of 5 ticks: out at the sixth counter step past the start, back at the eleventh; the
// same across the counter's wrap from 65,535 to 0.
TEST_F(LightsTest, ClickButtonCountsTicksFromItsStartAcrossTheWrap) {
    for (uint32_t start_tick : {100u, 65530u}) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "started at tick " << start_tick);
        // Reaching the wrap takes an hour of machine time: let the run last that long.
        vm_stop_at(machine_tick_time_us(start_tick + 20) / 1000);
        Run_On_Machine([&] {
            // Start a little after the counter steps to start_tick.
            uint64_t start_ms = machine_tick_time_us(start_tick) / 1000 + 2;
            delay(unsigned(start_ms - vm_now_ms()));
            ASSERT_EQ(bios_tick_count(), uint16_t(start_tick));

            Click_Button(1, 1, 5);
            uint64_t returned = vm_now_ms();

            std::vector<vm_palette_write> writes = Writes_To(221);
            ASSERT_EQ(writes.size(), 2u);
            EXPECT_EQ((rgb{writes[0].red, writes[0].green, writes[0].blue}), (rgb{63, 0, 0}));
            EXPECT_EQ((rgb{writes[1].red, writes[1].green, writes[1].blue}), (rgb{35, 0, 0}));

            EXPECT_EQ(Tick_At(writes[1].ms), start_tick + 6);
            EXPECT_LE(writes[1].ms, machine_tick_time_us(start_tick + 6) / 1000 + 2)
                << "the light goes out as soon as the sixth step is seen";
            EXPECT_EQ(Tick_At(returned), start_tick + 11);
            EXPECT_LE(returned, machine_tick_time_us(start_tick + 11) / 1000 + 2);
        });
    }
}

// A light number outside 0..11 names no entry of Color_Button: the call does nothing at all.
TEST_F(LightsTest, LightNumberOutsideTheTableIsIgnored) {
    const std::function<void(int16_t)> calls[] = {
        [](int16_t n) { Click_Button_On(int16_t(220 + n), n); },
        [](int16_t n) { Click_Button_Off(int16_t(220 + n), n); },
        [](int16_t n) { Click_Button(n, n, 5); },
        [](int16_t n) { Click_Button(0, n, 5); },
    };
    const int16_t numbers[] = {
        -1, 12, 13, 255, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};

    Run_On_Machine([&] {
        // The neighbours of Color_Button in the program state, and the table itself.
        std::array<unsigned char, sizeof Color_Button> table_before;
        std::array<unsigned char, sizeof buffer> text_before;
        std::array<unsigned char, sizeof hg2> sprite_before;
        std::memcpy(table_before.data(), Color_Button, sizeof Color_Button);
        std::memcpy(text_before.data(), buffer, sizeof buffer);
        std::memcpy(sprite_before.data(), &hg2, sizeof hg2);
        uint64_t started = vm_now_ms();

        for (const auto& call : calls)
            for (int16_t n : numbers) call(n);

        EXPECT_EQ(vm_now_ms(), started) << "no tone time and no tick wait";
        EXPECT_TRUE(vm_tones().empty());
        EXPECT_TRUE(vm_palette_writes().empty());
        EXPECT_EQ(std::memcmp(table_before.data(), Color_Button, sizeof Color_Button), 0);
        EXPECT_EQ(std::memcmp(text_before.data(), buffer, sizeof buffer), 0);
        EXPECT_EQ(std::memcmp(sprite_before.data(), &hg2, sizeof hg2), 0);
    });
}

}  // namespace
