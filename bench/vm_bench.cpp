// The virtual machine's speed: the cost of a poll, which bounds how fast a whole game replays.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

void Tick_Handler() { dos_rand(); }

// Ten virtual minutes of a screen loop polling the mouse and the keyboard: 1.2 million polls,
// and the tick handler on its 10,900 ticks.
void BM_ScreenLoopTenVirtualMinutes(benchmark::State& state) {
    for (auto _ : state) {
        vm_reset();
        vm_stop_at(600'000);
        vm_run([] {
            dos_setvect(0x1C, Tick_Handler);
            REGS r{};
            for (;;) {
                r.x.ax = 3;
                int86(0x33, &r, &r);
                if (kbhit()) getch();
            }
        });
    }
    state.counters["polls/s"] = benchmark::Counter(
        1'200'000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenLoopTenVirtualMinutes)->Unit(benchmark::kMillisecond);

// Tick waits: Delay-style reading of the counter, one poll a read.
void BM_TickCounterReads(benchmark::State& state) {
    vm_reset();
    vm_stop_at(uint64_t(1) << 40);  // far beyond any number of reads the benchmark takes
    vm_run([&] {
        for (auto _ : state) benchmark::DoNotOptimize(bios_tick_count());
    });
}
BENCHMARK(BM_TickCounterReads);

}  // namespace
