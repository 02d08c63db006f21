// The timing log on a POSIX system (timing_log.h): the clock is CLOCK_MONOTONIC, the log a file
// named by LIGHTRECALL_TIMING_LOG.
#include "machine/player/timing_log.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Opened on first use; written line-buffered, so that a run stopped by a signal keeps its log.
FILE* open_log() {
    const char* path = std::getenv("LIGHTRECALL_TIMING_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    FILE* f = std::fopen(path, "w");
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

}  // namespace

uint64_t timing_clock_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

bool timing_log_on() {
    static const bool on = log_file() != nullptr;
    return on;
}

void timing_log(const char* what, uint64_t us) {
    if (timing_log_on())
        std::fprintf(log_file(), "%llu %s\n", static_cast<unsigned long long>(us), what);
}
