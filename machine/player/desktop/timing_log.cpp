// The timing log on the desktop (timing_log.h): a file named by LIGHTRECALL_TIMING_LOG, its
// lines ended in a bare line feed on every system, as the benches read them. The clock is the
// system's own (posix/timing_clock.cpp, windows/timing_clock.cpp).
#include "machine/player/timing_log.h"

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

}  // namespace

bool timing_log_on() {
    static const bool on = log_file() != nullptr;
    return on;
}

void timing_log(const char* what, uint64_t us) {
    if (timing_log_on())
        std::fprintf(log_file(), "%llu %s\n", static_cast<unsigned long long>(us), what);
}
