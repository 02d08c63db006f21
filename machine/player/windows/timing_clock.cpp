// The timing log's clock on Windows (timing_log.h): the performance counter, Windows' own
// monotonic clock (which Wine reads from Linux's CLOCK_MONOTONIC_RAW).
#include <windows.h>

#include "machine/player/timing_log.h"

namespace {

uint64_t counter_frequency() {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<uint64_t>(f.QuadPart);
}

}  // namespace

uint64_t timing_clock_us() {
    static const uint64_t frequency = counter_frequency();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    // In two parts, so that the product cannot overflow however long the system has run.
    return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}
