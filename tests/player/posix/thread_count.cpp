// The threads of the test program on Linux (thread_count.h): the count in /proc/self/status.
#include "tests/player/thread_count.h"

#include <cstdio>

int thread_count() {
    int threads = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "Threads: %d", &threads) == 1) break;
        std::fclose(status);
    }
    return threads;
}
