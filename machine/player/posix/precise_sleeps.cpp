// Precise sleeps on a POSIX system (platform.h): on Linux, a timer slack of 1 ns, where the
// system's own lets a sleep end up to 50 us late; elsewhere the system's own.
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "machine/player/platform.h"

void platform_precise_sleeps() {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL);
#endif
}
