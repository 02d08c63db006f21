// Tones on the speaker, and waits counted in timer ticks.
#pragma once

#include <cstdint>

#include "machine/dos.h"

// The BIOS tick counter, read as *my_clock. Each read asks the machine (a service point).
struct bios_tick_word {
    operator uint16_t() const { return bios_tick_count(); }
};
struct bios_tick_pointer {
    bios_tick_word operator*() const { return {}; }
};
inline constexpr bios_tick_pointer my_clock{};

// A tone of freq Hz for length ms; with the sound off (SOUND_ON 0), the same time in silence.
// When the player has chosen silence (quiet 1), the sound goes off first.
void Make_Sound(uint16_t freq, uint16_t length);

// Ticks from start to now on the 16-bit BIOS counter: the difference taken as a signed 16-bit
// number and made positive, so that a wait across the counter's wrap from 65,535 to 0 keeps
// its length. Every tick wait of the game measures with it.
int Tick_Distance(uint16_t now, uint16_t start);

// Waits until the BIOS tick counter has moved clicks ticks (Tick_Distance) from its value at
// the call.
void Delay(int16_t clicks);

// The same wait, reading the counter through my_clock.
void Timer(int16_t clicks);

// A rising and falling sweep: 60 pairs of 5 ms tones, n Hz and 700 - n Hz for n = 200..495.
void Intro_Music();
