// The player's machine beside the services of machine/dos.h: what programs of its own (the
// benches' probes) and its tests may ask of it directly.
#pragma once

#include <SDL.h>

#include <cstddef>

// The game's window while it is open, else null.
SDL_Window* display_window();

// Starts the sound and opens the speaker's device as if a tone had just ended. Without a device
// the speaker stays silent, everything else runs as before, and one line says so; later tones
// do not try again. Does nothing once it has been done.
void audio_open();

// Closes the device and waits for every close under way, then stops the sound: the next use
// starts afresh.
void audio_close();

// On a desktop: a function the audio callback calls with every buffer of samples it has filled
// (mono, at sample_rate), or null for none. It runs on the audio thread.
using audio_watcher = void (*)(const float* samples, size_t count, int sample_rate);
void audio_watch(audio_watcher watcher);
