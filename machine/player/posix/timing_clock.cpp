// The timing log's clock on a POSIX system (timing_log.h): CLOCK_MONOTONIC.
#include <time.h>

#include "machine/player/timing_log.h"

uint64_t timing_clock_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}
