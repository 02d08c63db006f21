// The timing log on Windows (timing_log.h): the clock is the performance counter (Windows' own
// monotonic clock, which Wine reads from Linux's CLOCK_MONOTONIC_RAW), the log a file named by
// LIGHTRECALL_TIMING_LOG, its lines ended in a bare line feed, as the benches read them.
#include "machine/player/timing_log.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Opened on first use; written line-buffered, so that a run ended from outside keeps its log.
FILE* open_log() {
    const char* path = std::getenv("LIGHTRECALL_TIMING_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "lightrecall: cannot write the timing log \"%s\"\n", path);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

FILE* log_file() {
    static FILE* const file = open_log();
    return file;
}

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

bool timing_log_on() {
    static const bool on = log_file() != nullptr;
    return on;
}

void timing_log(const char* what, uint64_t us) {
    if (timing_log_on())
        std::fprintf(log_file(), "%llu %s\n", static_cast<unsigned long long>(us), what);
}
