// The timing log on the page (timing_log.h): the clock is POSIX's (posix/timing_clock.cpp:
// CLOCK_MONOTONIC there is the page's performance.now()), the log an array of lines that the page
// holds before the game starts, which the page reads as it likes. The bodies of the EM_JS functions
// are JavaScript, which clang-format would take for C++.
#include "machine/player/timing_log.h"

#include <emscripten.h>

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
