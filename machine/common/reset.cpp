/*
 * Resets the shared parts together, and polls before running ticks so that those falling due
 * during a poll run in the same service point.
 */
#include "machine/common/backend.h"
#include "machine/common/internal.h"

void machine_service_point(poll_kind kind) {
    backend_poll(kind);
    machine_run_due_ticks();
}

void machine_reset_common() {
    reset_video();
    reset_ticks();
    reset_mouse();
    reset_keyboard();
    reset_runtime();
}
