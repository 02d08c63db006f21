// The speaker on the player's machine: an SDL audio device playing the square voice.
#pragma once

// Opens the audio device (SDL's audio subsystem is started here). Without a device the
// speaker stays silent and everything else runs as before; the call may be repeated.
void audio_open();

// Asks for freq Hz, or 0 for silence. The audio callback picks it up at its next buffer.
void audio_set_frequency(unsigned freq);

// Closes the device.
void audio_close();
