// What the parts of the shared PC emulation say to one another (not for the machines).
#pragma once

#include "machine/common/backend.h"

// A service point: one poll of the outside world, then the ticks that fell due.
void machine_service_point(poll_kind kind);

// Each part back to its state at switch-on; machine_reset_common calls them all.
void reset_video();
void reset_ticks();
void reset_mouse();
void reset_keyboard();
void reset_runtime();
