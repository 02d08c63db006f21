// A whole perfect 64-step game on the virtual machine, from the first half's start to the
// winner screen, played by the tests' player. Reports the game's length on the virtual clock
// ("virtual_s") and how many times faster than that the machine plays it ("virtual_per_real").
// A whole game must take well under a second of real time for the game tests to stay quick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/game_player.h"

namespace {

void BM_Whole_Perfect_Game(benchmark::State& state) {
    double real_seconds = 0;
    double virtual_seconds = 0;
    double polls = 0;
    for (auto _ : state) {
        game_player player;
        player.outside = Leave_Winner_By_Click;
        Set_Up_Player_Machine(player, LIGHTRECALL_BUILD_DIR "/data");
        next_screen left{};
        vm_outcome outcome = vm_run([&] {
            Start_Up();
            NUM_BLOX = 4;
            const uint64_t start_ms = vm_now_ms();
            const uint64_t start_polls = vm_polls();
            const auto start = std::chrono::steady_clock::now();
            left = Play_Game();
            const double game_seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(game_seconds);
            real_seconds += game_seconds;
            virtual_seconds += double(vm_now_ms() - start_ms) / 1000.0;
            polls += double(vm_polls() - start_polls);
        });
        the_player = nullptr;
        if (outcome.exited || outcome.stopped || left.run != Main_Menu) {
            state.SkipWithError("the game did not reach the winner screen");
            break;
        }
    }
    const double games = double(state.iterations());
    state.counters["virtual_s"] = virtual_seconds / games;
    state.counters["polls"] = polls / games;
    state.counters["virtual_per_real"] = real_seconds > 0 ? virtual_seconds / real_seconds : 0;
}
// The time shown is the game's alone, without the machine's set-up and the program's start-up.
BENCHMARK(BM_Whole_Perfect_Game)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
