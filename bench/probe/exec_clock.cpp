// lightrecall-exec-clock FILE PROGRAM [ARG...]: writes the time of the system's monotonic clock
// in microseconds (as the timing log writes it) to FILE, then becomes PROGRAM, so that
// bench/idle.sh can measure from the exec to what the program's timing log says it showed.
#include <unistd.h>

#include <cstdio>

#include "machine/player/timing_log.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lightrecall-exec-clock FILE PROGRAM [ARG...]\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const unsigned long long now = timing_clock_us();
    std::fprintf(f, "%llu exec\n", now);
    std::fclose(f);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
