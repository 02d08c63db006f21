// Whole games, played perfectly by the tests' player from the first turn to the winner screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

TEST(WholeGameTest, Probe) {
    game_player p;
    p.outside = Leave_Winner_By_Click;
    Set_Up_Player_Machine(p, LIGHTRECALL_BUILD_DIR "/data");
    next_screen left{};
    const auto start = std::chrono::steady_clock::now();
    Run_On_Machine([&] { left = Start_And_Play(); });
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("real %.3f s virtual %llu ms\n", real, (unsigned long long)vm_now_ms());
    EXPECT_EQ(left.run, Main_Menu);
    EXPECT_STREQ(buffer, "64         0");
    for (auto& f : vm_file_opens()) std::printf("%llu %s\n", (unsigned long long)f.ms, f.name.c_str());
}

}  // namespace
