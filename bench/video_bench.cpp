// Putting the double buffer on the frame, against a plain copy of the same 64,000 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

std::vector<unsigned char> Busy_Rows() {
    std::vector<unsigned char> rows(320 * 201);
    // Neighbouring bytes differ by 13 modulo 256 and the values repeat only after 256 bytes: 5,
    // 18, 31, and 9 at i = 20, where 265 wraps.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i * 13 + 5);
    return rows;
}

void BM_Show_Double_Buffer(benchmark::State& state) {
    vm_reset();
    Reset_Program_State();
    std::vector<unsigned char> rows = Busy_Rows();
    for (auto _ : state) {
        Show_Double_Buffer(rows.data());
        benchmark::ClobberMemory();
    }
    // Counts 320 x 200 bytes a pass, without the 201st row of the source, the same as the plain
    // copy, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_Show_Double_Buffer);

void BM_Memcpy_Frame(benchmark::State& state) {
    std::vector<unsigned char> rows = Busy_Rows();
    for (auto _ : state) {
        std::memcpy(vga_memory, rows.data(), 64000);
        // Nothing here reads the frame back; this keeps the compiler from dropping the copy as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_Memcpy_Frame);

}  // namespace
