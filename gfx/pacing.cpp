#include "gfx/pacing.h"

#include "machine/dos.h"

namespace {
bool pacing_on = true;
}

void Set_Pacing(bool on) { pacing_on = on; }

bool Pacing_On() { return pacing_on; }

void Pace_Slice(const pace& p, unsigned k) {
    if (!pacing_on) return;
    // Spread the remainder of length / slices over the slices so that nothing is lost.
    const unsigned long before = static_cast<unsigned long>(p.length_ms) * k / p.slices;
    const unsigned long after = static_cast<unsigned long>(p.length_ms) * (k + 1) / p.slices;
    delay(static_cast<unsigned>(after - before));
}
