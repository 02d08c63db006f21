#include "machine/player/square_voice.h"

#include <algorithm>
#include <cmath>

namespace {

// The polynomial band-limited step: the correction to a naive unit step at phase 0 for a wave
// that moves dt of a cycle per sample. It rounds the edge over the sample on either side.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

void square_voice_fill(square_voice& voice, unsigned freq, const square_voice_settings& settings,
                       std::span<float> out) {
    const double rate = settings.sample_rate;
    const bool gate = freq != 0 && freq < rate / 2.0;
    if (gate) voice.freq = freq;
    const float step = 1000.0f / (std::max(settings.edge_ms, 0.01f) * settings.sample_rate);
    const float target = gate ? 1.0f : 0.0f;
    const double dt = voice.freq / rate;

    for (float& sample : out) {
        if (voice.level < target) {
            voice.level = std::min(target, voice.level + step);
        } else if (voice.level > target) {
            voice.level = std::max(target, voice.level - step);
        }
        if (voice.level == 0.0f) {
            // Silent: the next tone starts at the top of a fresh cycle.
            voice.phase = 0.0;
            sample = 0.0f;
            continue;
        }
        double wave = voice.phase < 0.5 ? 1.0 : -1.0;
        wave += poly_blep(voice.phase, dt);
        wave -= poly_blep(std::fmod(voice.phase + 0.5, 1.0), dt);
        sample = static_cast<float>(wave) * voice.level * settings.peak;
        voice.phase += dt;
        if (voice.phase >= 1.0) voice.phase -= 1.0;
    }
}
