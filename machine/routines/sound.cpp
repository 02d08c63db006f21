/*
 * Plays speaker tones, and waits by polling the BIOS tick counter until it is far enough from its
 * first reading.
 */
#include "machine/routines/sound.h"

#include <cstdlib>

#include "base/state.h"
#include "machine/dos.h"

int Tick_Distance(uint16_t now, uint16_t start) {
    // From 65,534 to 3 gives 5; past 32,768 the distance shrinks again, 40,000 coming back as
    // 25,536.
    return std::abs(static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(now - start))));
}

void Make_Sound(uint16_t freq, uint16_t length) {
    if (quiet == 1) SOUND_ON = 0;
    if (SOUND_ON != 0) {
        sound(freq);
        delay(length);
        nosound();
    } else {
        delay(length);
    }
}

void Delay(int16_t clicks) {
    const uint16_t start = bios_tick_count();
    // Zero or negative clicks end the wait at once.
    while (Tick_Distance(bios_tick_count(), start) < clicks) {
    }
}

void Timer(int16_t clicks) {
    const uint16_t start = *my_clock;
    while (Tick_Distance(*my_clock, start) < clicks) {
    }
}

void Intro_Music() {
    for (uint16_t n = 200; n <= 495; n += 5) {
        Make_Sound(n, 5);
        Make_Sound(static_cast<uint16_t>(700 - n), 5);
    }
}
