// The speaker on the player's machine: on a desktop an SDL audio device playing the square
// voice, open only around the tones (desktop/audio.cpp); on the page the page's own audio, which
// sleeps by itself (page/audio.cpp).
//
// Nothing of sound runs while no tone plays: the device opens at a tone (SDL's audio itself
// starts with the first picture, so that a machine without sound says so once, at once) and
// closes once the speaker has been silent for a short while, so that no audio thread wakes and
// a sound server has nothing of the game's to serve. Opening takes a millisecond or a few;
// closing can take a fifth of a second or more (SDL waits for the sound server to ask for the
// next buffer), so a device is closed on a short-lived thread of its own, silent from the
// moment it is let go, and the game never waits for it. Where the driver plays one device at
// a time, a tone that comes while the last device is still closing starts once that close is
// over, the game going on meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/player/player.h"

// What is ours to choose about the sound.
struct audio_pacing_table {
    int sample_rate;        // samples a second asked of the device
    int buffer_samples;     // samples a buffer on the desktop
    uint64_t keep_open_us;  // silence after a tone before the device closes
};
inline constexpr audio_pacing_table audio_pacing{
    48000,
    // 21 ms: a tone that starts while the device is open is in the buffer after next at the
    // latest; a device opened for the tone takes it in its first buffer.
    1024,
    // Past the tone's falling edge and the buffers on their way, shorter than the gap between
    // two blinking lights (0.88 s), so that the device runs only around their tones.
    150'000,
};

// audio_open, audio_close, audio_watch: player.h.

// Asks for freq Hz, or 0 for silence, from now on. A tone opens the device when it is closed.
void audio_set_frequency(unsigned freq);

// Closes the device once the speaker has been silent for audio_pacing.keep_open_us. Returns
// when it must be called again, on the machine's clock (UINT64_MAX: not before the next tone).
uint64_t audio_keep_up();

// The program ends now: the device, if open, falls silent and is left to end with the process,
// as are the ones still closing. Returns whether SDL's audio can be shut down (no device open
// or closing), which would otherwise wait for them.
bool audio_leave();

// For tests, on a desktop: whether a device is open now, and how many are still closing.
bool audio_device_open();
int audio_devices_closing();
