// The mouse: Squeeze_Mouse over the driver, the pointer's hide counter, and Mouse_ISR.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/mouse.h"
#include "machine/virtual/vm.h"
#include "shell/state.h"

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

TEST_F(MachineMouseTest, PollReadsPositionAndButtonsAsTheDriverGivesThem) {
    struct case_ {
        int x, y, buttons;
    };
    const case_ cases[] = {{639, 199, 3}, {1, 0, 1}, {320, 100, 2}, {0, 5, 0}};
    uint64_t at = 10;
    for (const case_& c : cases) {
        vm_move_at(at, c.x, c.y);
        vm_button_at(at, 1, c.buttons & 1);
        vm_button_at(at, 2, c.buttons & 2);
        at += 10;
    }
    std::vector<case_> seen;
    vm_run([&] {
        for (int i = 0; i < 4; ++i) {
            delay(10);
            int16_t px = -1, py = -1, pb = -1;
            EXPECT_EQ(Squeeze_Mouse(3, &px, &py, &pb), 1);
            seen.push_back({px, py, pb});
        }
    });
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].x, cases[i].x);
        EXPECT_EQ(seen[i].y, cases[i].y);
        EXPECT_EQ(seen[i].buttons, cases[i].buttons) << "both down reads 3, no click";
    }
    EXPECT_EQ(seen[0].x / 2, 319);
    EXPECT_EQ(seen[1].x / 2, 0);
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

TEST_F(MachineMouseTest, HeldButtonReadsDownOnEveryPoll) {
    vm_button_at(0, 1, true);
    vm_button_at(500, 1, false);
    int down_polls = 0;
    vm_run([&] {
        while (vm_now_ms() < 499) {
            int16_t pb = 0;
            Squeeze_Mouse(3, nullptr, nullptr, &pb);
            if (pb == 1) ++down_polls;
        }
        int16_t pb = 1;
        delay(10);
        Squeeze_Mouse(3, nullptr, nullptr, &pb);
        EXPECT_EQ(pb, 0);
    });
    EXPECT_EQ(down_polls, 499);
}

TEST_F(MachineMouseTest, PointerShowsOnlyWhenTheHideCounterIsBackAtZero) {
    struct step {
        int16_t command;
        bool visible_after;
    };
    const step steps[] = {
        {1, true},   // -1 -> 0
        {1, true},   // showing a visible pointer changes nothing
        {2, false},  // 0 -> -1
        {2, false},  // -1 -> -2
        {1, false},  // -2 -> -1: still hidden
        {1, true},   // -1 -> 0
        {0, false},  // a reset hides it again
        {1, true},
    };
    vm_run([&] {
        int16_t count = 0;
        for (const step& s : steps) {
            Squeeze_Mouse(s.command, nullptr, nullptr, &count);
            EXPECT_EQ(vm_pointer_visible(), s.visible_after) << "after command " << s.command;
        }
    });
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
