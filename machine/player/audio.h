// The speaker on the player's machine: an SDL audio device playing the square voice.
#pragma once

#include <cstddef>

// Opens the audio device (SDL's audio subsystem is started here). Without a device the
// speaker stays silent and everything else runs as before; the call may be repeated.
void audio_open();

// Asks for freq Hz, or 0 for silence. The audio callback picks it up at its next buffer.
void audio_set_frequency(unsigned freq);

// Closes the device.
void audio_close();

// For tests: a function the audio callback calls with every buffer of samples it has filled
// (mono, at sample_rate), or null for none. It runs on the audio thread.
using audio_watcher = void (*)(const float* samples, size_t count, int sample_rate);
void audio_watch(audio_watcher watcher);
