// The mouse: Squeeze_Mouse over the driver, the pointer shown and hidden, each press reported
// once, and Mouse_ISR.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/routines/mouse.h"
#include "machine/virtual/vm.h"

namespace {

class MachineMouseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
    }
};

TEST_F(MachineMouseTest, ResetReportsTheDriverAndItsButtons) {
    int16_t count = 0;
    int16_t status = 0;
    vm_run([&] { status = Squeeze_Mouse(0, nullptr, nullptr, &count); });
    EXPECT_EQ(status, -1) << "0xFFFF: a mouse is present";
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(vm_pointer_visible());
}

TEST_F(MachineMouseTest, PollReadsThePositionAsTheDriverGivesIt) {
    const int points[][2] = {{639, 199}, {1, 0}, {320, 100}, {0, 5}};
    uint64_t at = 10;
    for (const auto& p : points) {
        vm_move_at(at, p[0], p[1]);
        at += 10;
    }
    vm_run([&] {
        for (const auto& p : points) {
            delay(10);
            int16_t px = -1, py = -1;
            EXPECT_EQ(Squeeze_Mouse(3, &px, &py, nullptr), 1);
            EXPECT_EQ(px, p[0]);
            EXPECT_EQ(py, p[1]);
        }
    });
}

// What each read of the buttons reports, for the changes made before it: every press reaches
// one read, the left button then reads up while it stays down, the right one reads down while
// held.
TEST_F(MachineMouseTest, EachPressIsReportedToOneRead) {
    struct change {
        int bit;
        bool down;
    };
    const struct {
        const char* name;
        std::vector<std::vector<change>> before_read;  // the changes before each read
        std::vector<int> reads;                        // what each read reports
    } cases[] = {
        {"a click held over three reads", {{{1, true}}, {}, {{1, false}}}, {1, 0, 0}},
        {"a tap between two reads", {{{1, true}, {1, false}}, {}}, {1, 0}},
        {"two taps between two reads: a read each",
         {{{1, true}, {1, false}, {1, true}, {1, false}}, {}, {}},
         {1, 1, 0}},
        {"a tap, then pressed and held: a read each, then up",
         {{{1, true}, {1, false}, {1, true}}, {}, {}},
         {1, 1, 0}},
        {"let go and pressed again between two reads",
         {{{1, true}}, {{1, false}, {1, true}}},
         {1, 1}},
        {"the right button reads down while held", {{{2, true}}, {}, {{2, false}}}, {2, 2, 0}},
        {"both pressed together", {{{1, true}, {2, true}}, {}}, {3, 2}},
        {"left pressed with right held", {{{2, true}}, {{1, true}}, {{2, false}}}, {2, 3, 0}},
        {"left pressed with right held, right let go before the read",
         {{{2, true}}, {{1, true}, {2, false}}, {}},
         {2, 3, 0}},
        {"right pressed while the left's press waits, a tap before it still a click",
         {{{1, true}, {1, false}, {1, true}, {2, true}}, {}, {{2, false}}},
         {1, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vm_reset();
        uint64_t at = 10;
        for (const auto& changes : c.before_read) {
            for (const change& ch : changes) vm_button_at(at, ch.bit, ch.down);
            at += 10;
        }
        std::vector<int> reads;
        vm_run([&] {
            for (size_t n = 0; n < c.reads.size(); ++n) {
                delay(n == 0 ? 15 : 10);  // each read falls after its changes
                int16_t pb = -1;
                Squeeze_Mouse(3, nullptr, nullptr, &pb);
                reads.push_back(pb);
            }
        });
        EXPECT_EQ(reads, c.reads);
    }
}

// A press is read where it was made, though the pointer has moved on since; later reads give the
// pointer where it is.
TEST_F(MachineMouseTest, APressIsReadWhereItWasMade) {
    vm_move_at(10, 100, 50);
    vm_button_at(10, 1, true);
    vm_button_at(10, 1, false);
    vm_move_at(10, 600, 150);
    std::vector<std::array<int, 3>> reads;
    vm_run([&] {
        for (int n = 0; n < 2; ++n) {
            delay(20);
            int16_t px = -1, py = -1, pb = -1;
            Squeeze_Mouse(3, &px, &py, &pb);
            reads.push_back({px, py, pb});
        }
    });
    EXPECT_EQ(reads, (std::vector<std::array<int, 3>>{{100, 50, 1}, {600, 150, 0}}));
}

// Presses wait in the order they came, each read where it was made, up to fifteen of them; a
// press beyond them is lost.
TEST_F(MachineMouseTest, PressesWaitInOrderEachWhereItWasMade) {
    const struct {
        const char* name;
        int taps;
        int reads;  // the reads that find a press
    } cases[] = {{"three taps", 3, 3}, {"fifteen taps", 15, 15}, {"sixteen taps", 16, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vm_reset();
        for (int n = 0; n < c.taps; ++n) {
            vm_move_at(10, 10 * n, n);
            vm_button_at(10, 1, true);
            vm_button_at(10, 1, false);
        }
        vm_move_at(10, 600, 150);
        std::vector<std::array<int, 3>> reads;
        vm_run([&] {
            delay(20);
            for (int n = 0; n <= c.taps; ++n) {
                int16_t px = -1, py = -1, pb = -1;
                Squeeze_Mouse(3, &px, &py, &pb);
                reads.push_back({px, py, pb});
            }
        });
        std::vector<std::array<int, 3>> expected;
        for (int n = 0; n < c.reads; ++n) expected.push_back({10 * n, n, 1});
        while (expected.size() < reads.size()) expected.push_back({600, 150, 0});
        EXPECT_EQ(reads, expected);
    }
}

// Showing the pointer starts a screen: a press no read has seen yet is forgotten, and a button
// held at that moment counts once it is pressed again.
TEST_F(MachineMouseTest, ShowingThePointerForgetsPressesNotYetRead) {
    vm_button_at(10, 1, true);
    vm_button_at(20, 1, false);
    vm_button_at(30, 1, true);
    vm_button_at(50, 1, false);
    vm_button_at(60, 1, true);
    std::vector<int> reads;
    auto read = [&] {
        int16_t pb = -1;
        Squeeze_Mouse(3, nullptr, nullptr, &pb);
        reads.push_back(pb);
    };
    vm_run([&] {
        delay(40);  // tapped, then pressed again and held
        Squeeze_Mouse(1, nullptr, nullptr, nullptr);
        read();
        delay(30);  // let go and pressed again
        read();
    });
    EXPECT_EQ(reads, (std::vector<int>{0, 1}));
}

TEST_F(MachineMouseTest, PositionOnlyLeavesButtonsAlone) {
    vm_move_at(0, 100, 50);
    vm_button_at(0, 1, true);
    int16_t px = 0, py = 0, pb = 77;
    vm_run([&] { EXPECT_EQ(Squeeze_Mouse(11, &px, &py, &pb), 1); });
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 50);
    EXPECT_EQ(pb, 77);
}

TEST_F(MachineMouseTest, PointerShowsAsTheLastShowOrHideAsked) {
    struct step {
        int16_t command;
        bool visible_after;
    };
    const step steps[] = {
        {1, true},   // shown
        {1, true},   // showing a visible pointer changes nothing
        {2, false},  // hidden
        {2, false},  // hiding a hidden pointer changes nothing
        {1, true},   // one show brings it back, however often it was hidden
        {0, false},  // a reset hides it
        {1, true},
    };
    vm_run([&] {
        int16_t count = 0;
        for (const step& s : steps) {
            Squeeze_Mouse(s.command, nullptr, nullptr, &count);
            EXPECT_EQ(vm_pointer_visible(), s.visible_after) << "after command " << s.command;
        }
    });
    // The record keeps the changes only.
    std::vector<bool> changes;
    for (const vm_pointer_change& c : vm_pointer_changes()) changes.push_back(c.visible);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(MachineMouseTest, OtherCommandsCallNoDriverFunction) {
    vm_move_at(0, 200, 100);
    vm_run([] {
        Squeeze_Mouse(1, nullptr, nullptr, nullptr);
        const uint64_t before = backend_now_us();
        for (int16_t command : {int16_t(-1), int16_t(4), int16_t(10), int16_t(25), int16_t(27)}) {
            int16_t px = 5, py = 6, pb = 7;
            EXPECT_EQ(Squeeze_Mouse(command, &px, &py, &pb), 0) << command;
            EXPECT_EQ(px, 5);
            EXPECT_EQ(py, 6);
            EXPECT_EQ(pb, 7);
        }
        EXPECT_EQ(backend_now_us(), before) << "no poll happened";
        EXPECT_TRUE(vm_pointer_visible());
        int16_t h = 1, v = 2, t = 3;
        EXPECT_EQ(Squeeze_Mouse(26, &h, &v, &t), 1);
    });
}

int chained = 0;
void Chained_Handler() { ++chained; }

TEST_F(MachineMouseTest, MouseIsrPollsIntoTheGlobalsAndChains) {
    vm_move_at(0, 600, 150);
    vm_button_at(0, 2, true);
    chained = 0;
    vm_run([] {
        Old_ISR = nullptr;
        Mouse_ISR();  // no previous handler: nothing to chain to
        EXPECT_EQ(x, 600);
        EXPECT_EQ(y, 150);
        EXPECT_EQ(buttons, 2);

        Old_ISR = Chained_Handler;
        dos_setvect(0x1C, Mouse_ISR);
        delay(200);
    });
    EXPECT_EQ(chained, 3) << "ticks 1 to 3 fall due in 200 ms";
}

}  // namespace
