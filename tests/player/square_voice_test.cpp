// The speaker's square voice, sample by sample.
#include "machine/player/square_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const square_voice_settings settings{};  // 48 kHz, peak 0.2, 3 ms edges

std::vector<float> play(square_voice& voice, unsigned freq, int samples) {
    std::vector<float> out(static_cast<size_t>(samples));
    square_voice_fill(voice, freq, settings, out);
    return out;
}

// Sign changes from one sample to the next.
int zero_crossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

float largest_step(const std::vector<float>& s, float before = 0.0f) {
    float step = 0.0f;
    for (float v : s) {
        step = std::max(step, std::fabs(v - before));
        before = v;
    }
    return step;
}

float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(SquareVoice, SoundsTheAskedPitch) {
    for (unsigned freq : {80u, 100u, 440u, 1000u, 1800u}) {
        SCOPED_TRACE(freq);
        square_voice voice;
        play(voice, freq, 480);  // past the attack
        const std::vector<float> second = play(voice, freq, settings.sample_rate);
        // Two crossings a cycle.
        EXPECT_NEAR(zero_crossings(second), 2 * static_cast<int>(freq), 2);
    }
}

TEST(SquareVoice, StaysWithinTheVolume) {
    square_voice voice;
    const std::vector<float> s = play(voice, 440, settings.sample_rate);
    EXPECT_LE(peak(s), settings.peak + 1e-4f);
    EXPECT_GE(peak(s), settings.peak * 0.95f);
}

TEST(SquareVoice, StartsAndStopsWithoutAClick) {
    // The size of one sample's change of level along an edge ramp, with some slack.
    const float ramp_step =
        2.0f * settings.peak * 1000.0f / (settings.edge_ms * settings.sample_rate);
    square_voice voice;
    const int edge = static_cast<int>(settings.edge_ms * settings.sample_rate / 1000.0f);
    // Silence to tone: the first sample is near zero, and the wave grows over the attack.
    const std::vector<float> attack = play(voice, 440, edge);
    EXPECT_LE(std::fabs(attack.front()), ramp_step);
    EXPECT_LT(peak(std::vector<float>(attack.begin(), attack.begin() + edge / 4)),
              settings.peak * 0.3f);
    play(voice, 440, 4800);
    // Tone to silence: the wave dies away over the release and reaches zero without a step.
    const std::vector<float> release = play(voice, 0, 2 * edge);
    EXPECT_LT(peak(std::vector<float>(release.end() - edge / 2, release.end())), 1e-6f);
    const std::vector<float> tail(release.begin() + edge - edge / 4, release.end());
    EXPECT_LE(largest_step(tail), settings.peak * 0.5f);
    EXPECT_EQ(tail.back(), 0.0f);
}

TEST(SquareVoice, IsSilentWithTheGateOff) {
    square_voice voice;
    EXPECT_EQ(peak(play(voice, 0, 4800)), 0.0f);
    // After a tone, the release ends in silence that stays.
    play(voice, 300, 4800);
    play(voice, 0, 4800);
    EXPECT_EQ(peak(play(voice, 0, 4800)), 0.0f);
    // A tone above half the sample rate cannot be played: silence, not aliasing.
    EXPECT_EQ(peak(play(voice, 30000, 4800)), 0.0f);
}

TEST(SquareVoice, EdgesAreBandLimitedAlsoAcrossAChangeOfPitch) {
    // A naive square jumps by twice the peak in one sample at every edge; the band-limited
    // edge spreads that jump, and a new pitch continues the running cycle without a step.
    square_voice voice;
    std::vector<float> s = play(voice, 440, 4800);
    EXPECT_LT(largest_step(s), 1.5f * settings.peak);
    for (unsigned freq : {1000u, 150u, 1800u, 80u}) {
        SCOPED_TRACE(freq);
        const float before = s.back();
        s = play(voice, freq, 777);  // buffers end at arbitrary points of the cycle
        EXPECT_LT(largest_step(s, before), 1.5f * settings.peak);
        EXPECT_GE(peak(s), settings.peak * 0.95f);  // no dip in the level
    }
}

}  // namespace
