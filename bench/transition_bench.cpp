// The pixel work of each screen transition, with pacing off, on the virtual machine. Each
// benchmark reports the work as a percentage of the effect's paced length ("pct_of_length"):
// the pixel operations must stay a small part of what the player sees.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/state.h"
#include "gfx/pacing.h"
#include "gfx/transition.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

void Run_Transition(benchmark::State& state, void (*effect)(), double paced_ms) {
    vm_reset();
    Reset_Program_State();
    Set_Pacing(false);
    // Slide and Merge still wait on the virtual clock, which would soon pass the machine's
    // limit for a run without a stop time.
    vm_stop_at(std::numeric_limits<uint64_t>::max() / 1000);
    std::vector<unsigned char> new_picture(320 * 201);
    for (int at = 0; at < 320 * 200; ++at) {
        new_picture[at] = static_cast<unsigned char>(100 + at % 97);
        vga_memory[at] = static_cast<unsigned char>(1 + at % 89);
    }
    double_buffer = new_picture.data();

    double work_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        effect();
        work_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double per_call_ms = work_seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["pct_of_length"] = 100.0 * per_call_ms / paced_ms;

    double_buffer = nullptr;
    Set_Pacing(true);
}

// Slide and Merge keep their own pauses (800 and 500 ms); on the virtual machine those pass
// on its clock alone.
BENCHMARK_CAPTURE(Run_Transition, Switch, Switch, switch_pace.length_ms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Fast_Disolve, Fast_Disolve, fast_disolve_pace.length_ms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Disolve, Disolve, disolve_pace.length_ms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Frame_Slide, Frame_Slide, frame_slide_pace.length_ms)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Melt, Melt, melt_pace.length_ms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Slide, Slide, 800.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run_Transition, Merge, Merge, 500.0)->Unit(benchmark::kMillisecond);

}  // namespace
