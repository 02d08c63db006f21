// The shared emulation back to a machine just switched on.
#include "machine/common/backend.h"
#include "machine/common/internal.h"

void machine_reset_common() {
    reset_video();
    reset_ticks();
    reset_mouse();
    reset_keyboard();
    reset_runtime();
}
