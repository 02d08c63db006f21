// The attract-mode blinkers on the virtual machine: the 16-tick cycle, the random draw, BUSY,
// and one handler taking over from another.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "tests/machine_fixture.h"

namespace {

constexpr int tick_vector = 0x1C;

// The BIOS tick in force at a recorded time (records are in whole milliseconds; a tick that
// fell due within that millisecond counts).
uint32_t Tick_At(uint64_t ms) { return machine_ticks_at(ms * 1000 + 999); }

// Lets the clock run to the middle of tick k's period, running the handler on the way.
void Run_To_Middle_Of_Tick(uint32_t k) {
    uint64_t target_ms = (machine_tick_time_us(k) + machine_tick_time_us(k + 1)) / 2000;
    if (target_ms > vm_now_ms()) delay(unsigned(target_ms - vm_now_ms()));
}

// A light switched on or off, as the palette record shows it.
struct light_event {
    uint64_t ms;
    int light;
    bool lit;
};

std::vector<light_event> Light_Events(uint64_t from_ms = 0) {
    std::vector<light_event> events;
    for (const vm_palette_write& w : vm_palette_writes()) {
        if (w.reg < 220 || w.reg > 231 || w.ms < from_ms) continue;
        const RGB_color& c = Color_Button[w.reg - 220];
        bool lit = w.red == c.red_on && w.green == c.green_on && w.blue == c.blue_on;
        bool unlit = w.red == c.red_off && w.green == c.green_off && w.blue == c.blue_off;
        EXPECT_TRUE(lit || unlit) << "register " << w.reg << " written a colour of neither kind";
        events.push_back({w.ms, w.reg - 220, lit});
    }
    return events;
}

class BlinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
        Fill_Color_Buttons();
        SOUND_ON = 1;
    }

    // Takes over the tick the way start-up does: the handler in place is kept in Old_ISR.
    static void Install(isr_ptr handler) {
        if (Old_ISR == nullptr) Old_ISR = dos_getvect(tick_vector);
        dos_setvect(tick_vector, handler);
    }
};

// Installed from load (blinker 0), a handler lights a light at the second tick and every 16
// ticks after, its tone first and the light 80 ms later, and puts it out 6 ticks after it came
// on. The lights follow the generator: dos_rand() % N, one draw per cycle.
TEST_F(BlinkTest, CycleOfSixteenTicksLightsTheDrawnLightAtOneAndPutsItOutAtSeven) {
    struct handler_case {
        isr_ptr handler;
        int lights;
    };
    const handler_case handlers[] = {
        {Blink_Random_Light, 4},
        {Blink_Random6_Lights, 6},
        {Blink_Random8_Lights, 8},
        {Blink_Random12_Lights, 12},
    };
    constexpr int cycles = 6;

    for (const handler_case& hc : handlers) {
        SetUp();
        SCOPED_TRACE(testing::Message() << hc.lights << " lights");
        Run_On_Machine([&] {
            uint32_t installed = machine_ticks_at(vm_now_ms() * 1000);
            Install(hc.handler);
            Run_To_Middle_Of_Tick(installed + 16 * cycles);

            // The generator's draws for the same seed, one per cycle.
            dos_srand(1);
            std::vector<int> drawn;
            for (int i = 0; i < cycles; ++i) drawn.push_back(dos_rand() % hc.lights);

            std::vector<light_event> events = Light_Events();
            ASSERT_EQ(events.size(), 2u * cycles);
            ASSERT_EQ(vm_tones().size(), std::size_t(cycles));
            for (int i = 0; i < cycles; ++i) {
                SCOPED_TRACE(testing::Message() << "cycle " << i);
                const light_event& on = events[2 * i];
                const light_event& off = events[2 * i + 1];
                const vm_tone& tone = vm_tones()[i];
                uint32_t on_tick = installed + 2 + 16 * i;

                EXPECT_EQ(on.light, drawn[i]);
                EXPECT_TRUE(on.lit);
                EXPECT_EQ(Tick_At(tone.start_ms), on_tick);
                EXPECT_EQ(tone.freq, 100u * unsigned(on.light + 1));
                EXPECT_EQ(on.ms, tone.start_ms + 80) << "the light comes on after its tone";

                EXPECT_EQ(off.light, on.light);
                EXPECT_FALSE(off.lit);
                EXPECT_EQ(Tick_At(off.ms), on_tick + 6);
            }
            EXPECT_EQ(rand_number, drawn.back());
        });
    }
}

// While BUSY is set every tick puts out all N lights and the cycle stands still; once cleared
// the cycle goes on from the same count.
TEST_F(BlinkTest, BusyDarkensAllLightsEveryTickAndFreezesTheCycle) {
    constexpr int lights = 8;
    constexpr uint32_t busy_ticks = 10;

    Run_On_Machine([&] {
        Install(Blink_Random8_Lights);
        Run_To_Middle_Of_Tick(4);  // the light drawn at the second tick is lit
        uint16_t count = blinker;
        int light = rand_number;
        ASSERT_GT(count, 1);
        ASSERT_LT(count, 7);
        uint8_t rgb[3];
        vm_palette(220 + light, rgb);
        ASSERT_EQ(rgb[0], Color_Button[light].red_on);

        BUSY = 1;
        uint64_t busy_from = vm_now_ms();
        Run_To_Middle_Of_Tick(4 + busy_ticks);
        EXPECT_EQ(blinker, count);
        EXPECT_EQ(rand_number, light);

        std::vector<light_event> busy = Light_Events(busy_from);
        ASSERT_EQ(busy.size(), busy_ticks * lights);
        for (std::size_t i = 0; i < busy.size(); ++i) {
            EXPECT_EQ(busy[i].light, int(i % lights));
            EXPECT_FALSE(busy[i].lit);
            EXPECT_EQ(Tick_At(busy[i].ms), 5 + i / lights);
        }
        EXPECT_TRUE(vm_tones().size() == 1u) << "no tone while busy";

        BUSY = 0;
        uint64_t free_from = vm_now_ms();
        uint32_t first_free_tick = 4 + busy_ticks + 1;
        Run_To_Middle_Of_Tick(first_free_tick + 16);

        // Counting on from `count`: out at 7, the next light on at 1.
        std::vector<light_event> after = Light_Events(free_from);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].light, light);
        EXPECT_FALSE(after[0].lit);
        EXPECT_EQ(Tick_At(after[0].ms), first_free_tick + (7 - count));
        EXPECT_TRUE(after[1].lit);
        ASSERT_EQ(vm_tones().size(), 2u);
        EXPECT_EQ(Tick_At(vm_tones()[1].start_ms), first_free_tick + (7 - count) + 10);
    });
}

// A handler put in mid-cycle goes on from the current count, and the 4-light handler puts out
// at count 7 a light above 3 that the 12-light handler chose.
TEST_F(BlinkTest, NewHandlerKeepsTheCycleAndPutsOutTheLightChosenBefore) {
    Run_On_Machine([&] {
        Install(Blink_Random12_Lights);

        // Run cycle after cycle until the 12-light handler has lit a light the 4-light one
        // never chooses; stop between counts 2 and 6 of that cycle.
        uint32_t tick = 4;
        for (int cycle = 0; cycle < 20; ++cycle, tick += 16) {
            Run_To_Middle_Of_Tick(tick);
            if (rand_number > 3) break;
        }
        ASSERT_GT(rand_number, 3) << "the generator never chose a light above 3";
        uint16_t count = blinker;
        int light = rand_number;
        ASSERT_GT(count, 1);
        ASSERT_LT(count, 7);

        uint64_t changed = vm_now_ms();
        dos_setvect(tick_vector, Blink_Random_Light);
        Run_To_Middle_Of_Tick(tick + 16);

        std::vector<light_event> after = Light_Events(changed);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].light, light);
        EXPECT_FALSE(after[0].lit);
        EXPECT_EQ(Tick_At(after[0].ms), tick + 1 + (7 - count));
        EXPECT_TRUE(after[1].lit);
        EXPECT_LE(after[1].light, 3);
        EXPECT_EQ(rand_number, after[1].light);
    });
}

// Each handler ends by calling the handler found at start-up.
int old_handler_calls = 0;
void Counting_Handler() { ++old_handler_calls; }

TEST_F(BlinkTest, EveryTickCallsTheOldHandlerBusyOrNot) {
    Run_On_Machine([&] {
        old_handler_calls = 0;
        Old_ISR = Counting_Handler;
        Install(Blink_Random6_Lights);
        Run_To_Middle_Of_Tick(20);
        BUSY = 1;
        Run_To_Middle_Of_Tick(30);
        EXPECT_EQ(old_handler_calls, 30);
    });
}

}  // namespace
