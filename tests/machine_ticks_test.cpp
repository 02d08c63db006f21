// The BIOS tick counter and the tick dispatcher: exact tick times, the counter's wrap, and the
// handler run once per tick at service points, never nested, catching up after long handlers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

// Pins down when a handler on the tick vector runs. A test installs one with dos_setvect inside
// vm_run and lets time pass through delay or polling; the handler appends the virtual time and
// nesting depth to the shared runs list, which is compared with machine_tick_time_us once the run
// is over. The handlers take no arguments, so their settings come from globals, which SetUp has to
// clear before each test.
constexpr int tick_vector = 0x1C;

struct handler_run {
    uint64_t us;
    int depth;
};
std::vector<handler_run> runs;
int depth = 0;
unsigned handler_delay_ms = 0;  // how long the next run of Slow_Handler waits inside
unsigned slow_runs_left = 0;    // how many runs still wait that long

void Counting_Handler() { runs.push_back({backend_now_us(), depth}); }

// Counts itself into depth before recording, so a run by itself records 1 and one started inside
// another's delay would record 2. The wait is used up before delay starts, so such an inner run
// would not take the same wait again.
void Slow_Handler() {
    ++depth;
    runs.push_back({backend_now_us(), depth});
    if (slow_runs_left > 0) {
        --slow_runs_left;
        delay(handler_delay_ms);
    }
    --depth;
}

class MachineTicksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        runs.clear();
        depth = 0;
        handler_delay_ms = 0;
        slow_runs_left = 0;
    }
};

TEST(MachineTickArithmeticTest, TickTimesAreExactAndInverseToTheCount) {
    // Tick n falls due at n * 65,536 / 1,193,182 s.
    struct case_ {
        uint32_t tick;
        uint64_t us;
    };
    const case_ cases[] = {
        {0, 0},
        {1, 54926},  // 54,925.4 us, rounded up
        {18, 988658},
        {19, 1043583},                      // the first tick after one second
        {65536, 3599591091ull},             // the counter's first wrap, an hour in
        {4000000000u, 219701604616899ull},  // some seven years: no drift
    };
    for (const case_& c : cases) {
        const uint64_t t = machine_tick_time_us(c.tick);
        EXPECT_EQ(t, c.us) << c.tick;
        EXPECT_EQ(machine_ticks_at(t), c.tick) << "the tick is due at its own time";
        // Tick 0 has no microsecond before it, and t - 1 would wrap around. For the others this
        // guards the rounding up: at 54,925 us tick 1, due at 54,925.4, is not counted yet.
        if (t > 0) {
            EXPECT_EQ(machine_ticks_at(t - 1), c.tick - 1) << "and not a microsecond before";
        }
    }
    // Far beyond 64-bit products of the fast path the count stays exact.
    const uint64_t late = machine_tick_time_us(4'294'000'000u);
    EXPECT_EQ(machine_ticks_at(late), 4'294'000'000u);
}

TEST_F(MachineTicksTest, CounterStartsWhereToldAndWraps) {
    vm_config config;
    config.start_tick = 65534;
    vm_reset(config);
    std::vector<uint16_t> seen;
    vm_run([&] {
        uint16_t last = bios_tick_count();
        seen.push_back(last);
        // Nothing but the polls moves the clock here, so bios_tick_count itself must take time or
        // the loop would never end. Four readings mean three steps, hence tick 3 below.
        while (seen.size() < 4) {
            uint16_t now = bios_tick_count();
            if (now != last) seen.push_back(now);
            last = now;
        }
    });
    EXPECT_EQ(seen, (std::vector<uint16_t>{65534, 65535, 0, 1}));
    EXPECT_GE(backend_now_us(), machine_tick_time_us(3));
    EXPECT_LT(backend_now_us(), machine_tick_time_us(3) + 1000) << "seen at the first poll after";
}

TEST_F(MachineTicksTest, SystemHandlerIsInPlaceAtReset) {
    const isr_ptr system = dos_getvect(tick_vector);
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(machine_handler_name(system), "system");
    EXPECT_EQ(dos_getvect(-1), nullptr);
    EXPECT_EQ(dos_getvect(256), nullptr);

    machine_name_handler(Counting_Handler, "counting");
    vm_run([&] {
        dos_setvect(tick_vector, Counting_Handler);
        delay(100);
        dos_setvect(tick_vector, system);
    });
    // The system handler's own place on the vector at reset is not recorded as a change.
    ASSERT_EQ(vm_vector_changes().size(), 2u);
    EXPECT_EQ(vm_vector_changes()[0].handler, "counting");
    EXPECT_EQ(vm_vector_changes()[1].ms, 100u);
    EXPECT_EQ(vm_vector_changes()[1].handler, "system");
    EXPECT_EQ(dos_getvect(tick_vector), system);
}

TEST_F(MachineTicksTest, HandlerRunsOncePerTickAtTheFirstServicePointAfterIt) {
    vm_run([] {
        dos_setvect(tick_vector, Counting_Handler);
        while (backend_now_us() < 1'000'000) kbhit();
    });
    ASSERT_EQ(runs.size(), 18u) << "ticks 1 to 18 fall due within the first second";
    for (size_t i = 0; i < runs.size(); ++i) {
        const uint64_t due = machine_tick_time_us(static_cast<uint32_t>(i + 1));
        EXPECT_GE(runs[i].us, due);
        EXPECT_LT(runs[i].us, due + 1000) << "one poll step at most after it fell due";
    }
}

TEST_F(MachineTicksTest, DelayRunsEachTickAtTheMomentItFallsDue) {
    vm_run([] {
        dos_setvect(tick_vector, Counting_Handler);
        delay(500);
    });
    // Tick 9 falls due at about 494 ms and tick 10 at about 549, past the delay's end.
    ASSERT_EQ(runs.size(), 9u);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].us, machine_tick_time_us(static_cast<uint32_t>(i + 1)));
    EXPECT_EQ(vm_now_ms(), 500u);
}

TEST_F(MachineTicksTest, TicksDuringAHandlersDelayRunAfterItReturnsWithoutNesting) {
    handler_delay_ms = 200;  // the first run spans ticks 2, 3 and 4
    slow_runs_left = 1;
    vm_run([] {
        dos_setvect(tick_vector, Slow_Handler);
        delay(300);
    });
    const uint64_t t1 = machine_tick_time_us(1);
    // The slow run lasts from about 55 to 255 ms. Ticks 2, 3 and 4, due at about 110, 165 and 220,
    // wait for its return; tick 5 comes at about 275, and tick 6 lies beyond 300.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].us, t1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(runs[static_cast<size_t>(i)].us, t1 + 200'000) << "held back to the return";
    }
    EXPECT_EQ(runs[4].us, machine_tick_time_us(5)) << "then on time again";
    for (const handler_run& r : runs) EXPECT_EQ(r.depth, 1) << "never nested";
    EXPECT_EQ(vm_now_ms(), 300u) << "the main flow's delay keeps its own end";
}

TEST_F(MachineTicksTest, AFarBacklogIsDroppedExceptTheLatestTick) {
    handler_delay_ms = 1000;  // 18 ticks fall due meanwhile
    slow_runs_left = 1;
    vm_run([] {
        dos_setvect(tick_vector, Slow_Handler);
        delay(1100);
    });
    // The slow run ends at about 1,055 ms. Of ticks 2 to 19, due by then, one runs at once and 17
    // are dropped. Tick 20, due at about 1,099 ms, still falls inside the 1,100 ms delay and makes
    // the third run.
    const uint64_t back = machine_tick_time_us(1) + 1'000'000;
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[1].us, back);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_GT(runs[2].us, back) << "only one of the missed ticks ran";
    EXPECT_EQ(runs[2].us, machine_tick_time_us(machine_ticks_at(back) + 1));
}

TEST_F(MachineTicksTest, NullHandlerOnTheVectorRunsNothing) {
    vm_run([] {
        dos_setvect(tick_vector, nullptr);
        delay(200);
    });
    // Ticks 1 to 3 fall due with no handler to call, and the delay still runs to its end.
    EXPECT_EQ(vm_now_ms(), 200u);
    ASSERT_EQ(vm_vector_changes().size(), 1u);
    EXPECT_EQ(vm_vector_changes()[0].handler, "null");
}

}  // namespace
