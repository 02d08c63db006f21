// The speaker's voice: one band-limited square wave with soft edges, as a plain record and a
// function that fills a buffer of samples. The audio callback owns the record; nothing here
// touches a device, so the sound can be examined sample by sample.
#pragma once

#include <span>

struct square_voice_settings {
    int sample_rate = 48000;  // samples a second
    float peak = 0.2f;        // amplitude of a sounding tone, of full scale 1
    float edge_ms = 3.0f;     // time for a tone to rise from silence to peak, or fall back
};

struct square_voice {
    double phase = 0.0;  // position in the current cycle, 0 <= phase < 1
    double freq = 0.0;   // pitch in Hz of the tone sounding or dying away
    float level = 0.0f;  // the envelope, 0 (silent) to 1 (peak)
};

// Fills out with the next samples of voice while the speaker is asked for freq Hz (0: silence).
// A new frequency takes over on the running cycle, so a change of pitch leaves no step in the
// wave. A tone at or above half the sample rate cannot be represented and sounds as silence.
void square_voice_fill(square_voice& voice, unsigned freq, const square_voice_settings& settings,
                       std::span<float> out);
