// Putting a replay script on the virtual machine: one stable sort, then every event at the end
// of the machine's list, so that a script written out of time order costs n log n, not n².
#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/virtual/replay_script.h"
#include "machine/virtual/vm.h"

namespace {

// n keys and clicks, the latest first.
replay_script Reversed_Script(int64_t n) {
    replay_script script;
    for (int64_t i = 0; i < n; ++i) {
        replay_event e{};
        e.ms = static_cast<uint64_t>(n - i) * 10;
        e.kind = i % 2 ? replay_event::key : replay_event::click;
        e.a = 0x1E;
        e.b = 'a';
        script.events.push_back(e);
    }
    return script;
}

void BM_ScheduleReversedScript(benchmark::State& state) {
    const replay_script script = Reversed_Script(state.range(0));
    for (auto _ : state) {
        vm_reset();
        schedule_replay_script(script);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScheduleReversedScript)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
