#include "machine/player/timing_log.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// On the page the log is an array of lines that the page holds before the game starts; the
// page reads it as it likes. The bodies are JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(int, page_keeps_a_timing_log, (), {
    return Array.isArray(globalThis.lightrecallTimingLog) ? 1 : 0;
});
EM_JS(void, page_timing_log_line, (const char* line), {
    globalThis.lightrecallTimingLog.push(UTF8ToString(line));
});
// clang-format on

bool log_is_on() { return page_keeps_a_timing_log() != 0; }

void write_line(unsigned long long us, const char* what) {
    char line[160];
    std::snprintf(line, sizeof line, "%llu %s", us, what);
    page_timing_log_line(line);
}
#else
// Opened on first use; written line-buffered, so that a run stopped by a signal keeps its log.
FILE* open_log() {
    const char* path = std::getenv("LIGHTRECALL_TIMING_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    // Lines end in a bare line feed on Windows too, as the benches read them.
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "lightrecall: cannot write the timing log \"%s\"\n", path);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

FILE* log_file() {
    // A null result is kept as well: after a failed open the message is not repeated and the log
    // stays off.
    static FILE* const file = open_log();
    return file;
}

bool log_is_on() { return log_file() != nullptr; }

void write_line(unsigned long long us, const char* what) {
    std::fprintf(log_file(), "%llu %s\n", us, what);
}
#endif

}  // namespace

uint64_t timing_clock_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

bool timing_log_on() {
    static const bool on = log_is_on();
    return on;
}

void timing_log(const char* what, uint64_t us) {
    if (timing_log_on()) write_line(static_cast<unsigned long long>(us), what);
}
