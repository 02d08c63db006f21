// The timing log on the page (timing_log.h): the clock is the page's own (clock_gettime's
// CLOCK_MONOTONIC there is performance.now()), the log an array of lines that the page holds
// before the game starts, which the page reads as it likes. The bodies of the EM_JS functions
// are JavaScript, which clang-format would take for C++.
#include "machine/player/timing_log.h"

#include <emscripten.h>
#include <time.h>

#include <cstdio>

namespace {

// clang-format off
EM_JS(int, page_keeps_a_timing_log, (), {
    return Array.isArray(globalThis.lightrecallTimingLog) ? 1 : 0;
});
EM_JS(void, page_timing_log_line, (const char* line), {
    globalThis.lightrecallTimingLog.push(UTF8ToString(line));
});
// clang-format on

}  // namespace

uint64_t timing_clock_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

bool timing_log_on() {
    static const bool on = page_keeps_a_timing_log() != 0;
    return on;
}

void timing_log(const char* what, uint64_t us) {
    if (!timing_log_on()) return;
    char line[160];
    std::snprintf(line, sizeof line, "%llu %s", static_cast<unsigned long long>(us), what);
    page_timing_log_line(line);
}
