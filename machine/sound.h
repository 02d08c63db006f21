// Tones on the speaker, and waits counted in timer ticks.
#pragma once

#include <cstdint>

// A tone of freq Hz for length ms; with the sound off (SOUND_ON 0), the same time in silence.
// When the player has chosen silence (quiet 1), the sound goes off first.
void Make_Sound(uint16_t freq, uint16_t length);

// Waits until the BIOS tick counter has moved clicks ticks from its value at the call. The
// distance is the 16-bit difference taken as signed and made positive, so a wait across the
// counter's wrap ends on time.
void Delay(int16_t clicks);

// The same wait, reading the counter through my_clock.
void Timer(int16_t clicks);

// A rising and falling sweep: 60 pairs of 5 ms tones, n Hz and 700 - n Hz for n = 200..495.
void Intro_Music();
