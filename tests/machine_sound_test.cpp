// Tones and tick waits: Make_Sound with the sound switch, Delay and Timer across the counter's
// wrap, the one-voice speaker shared with a tick handler, and the intro sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "machine/virtual/vm.h"

namespace {

class MachineSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
    }
    void Start_At_Tick(uint16_t tick) {
        vm_config config;
        config.start_tick = tick;
        vm_reset(config);
    }
};

TEST_F(MachineSoundTest, ToneSoundsForItsLengthWhenSoundIsOn) {
    SOUND_ON = 1;
    vm_run([] { Make_Sound(440, 80); });
    ASSERT_EQ(vm_tones().size(), 1u);
    EXPECT_EQ(vm_tones()[0].freq, 440u);
    EXPECT_EQ(vm_tones()[0].start_ms, 0u);
    EXPECT_EQ(vm_tones()[0].length_ms, 80u);
    EXPECT_EQ(vm_now_ms(), 80u);
}

TEST_F(MachineSoundTest, SilenceTakesTheFullLength) {
    struct case_ {
        int8_t sound_on;
        uint8_t quiet;
        int8_t sound_on_after;
    };
    // quiet wins even right after a screen has switched SOUND_ON back on.
    const case_ cases[] = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const case_& c : cases) {
        vm_reset();
        SOUND_ON = c.sound_on;
        quiet = c.quiet;
        vm_run([] { Make_Sound(80, 1000); });
        EXPECT_TRUE(vm_tones().empty()) << int(c.sound_on) << "/" << int(c.quiet);
        EXPECT_EQ(vm_now_ms(), 1000u);
        EXPECT_EQ(SOUND_ON, c.sound_on_after);
    }
}

TEST_F(MachineSoundTest, DelayOfZeroReturnsAtOnce) {
    vm_run([] { Delay(0); });
    EXPECT_LT(backend_now_us(), machine_tick_time_us(1)) << "not a tick passes";
}

TEST_F(MachineSoundTest, DelayEndsAtTheSecondCounterStep) {
    for (uint64_t start_ms : {0u, 30u, 53u}) {
        vm_reset();
        uint64_t started_us = 0;
        vm_run([&] {
            delay(static_cast<unsigned>(start_ms));
            started_us = backend_now_us();
            Delay(2);
        });
        const uint64_t step2 = machine_tick_time_us(machine_ticks_at(started_us) + 2);
        EXPECT_GE(backend_now_us(), step2) << start_ms;
        EXPECT_LT(backend_now_us(), step2 + 2000) << start_ms;
        const uint64_t period = machine_tick_time_us(1);
        EXPECT_GE(backend_now_us() - started_us, period);
        EXPECT_LE(backend_now_us() - started_us, 2 * period + 2000);
    }
}

TEST_F(MachineSoundTest, WaitsAcrossTheCounterWrapEndOnTime) {
    // Both waits start with the counter at 65,535 and end when it reads 1.
    for (void (*wait)(int16_t) : {Delay, Timer}) {
        Start_At_Tick(65535);
        uint16_t at_end = 0;
        vm_run([&] {
            wait(2);
            at_end = bios_tick_count();
        });
        EXPECT_EQ(at_end, 1);
        EXPECT_LT(backend_now_us(), machine_tick_time_us(2) + 2000);
    }
}

TEST_F(MachineSoundTest, NegativeClicksReturnAtOnce) {
    vm_run([] { Delay(-5); });
    EXPECT_LT(backend_now_us(), machine_tick_time_us(1));
}

// A tick handler's tone takes the speaker over from the main flow's and silences it when it
// ends; the main flow's wait runs on in silence to its own end. The handler plays once a run.
bool handler_played = false;

void Tone_Handler() {
    if (!handler_played) {
        handler_played = true;
        Make_Sound(1000, 80);
    }
}

TEST_F(MachineSoundTest, HandlerToneTakesOverTheSpeaker) {
    SOUND_ON = 1;
    handler_played = false;
    vm_run([] {
        dos_setvect(0x1C, Tone_Handler);
        Make_Sound(500, 200);
    });
    const uint64_t t1_ms = machine_tick_time_us(1) / 1000;
    ASSERT_EQ(vm_tones().size(), 2u);
    EXPECT_EQ(vm_tones()[0].freq, 500u);
    EXPECT_EQ(vm_tones()[0].length_ms, t1_ms);
    EXPECT_EQ(vm_tones()[1].freq, 1000u);
    EXPECT_EQ(vm_tones()[1].start_ms, t1_ms);
    EXPECT_EQ(vm_tones()[1].length_ms, 80u);
    EXPECT_EQ(vm_now_ms(), 200u);
}

TEST_F(MachineSoundTest, IntroMusicSweepsUpAndDownInFiveMillisecondSteps) {
    SOUND_ON = 1;
    vm_run([] { Intro_Music(); });
    const auto& tones = vm_tones();
    ASSERT_EQ(tones.size(), 120u);
    for (size_t i = 0; i < 60; ++i) {
        const unsigned n = 200 + 5 * static_cast<unsigned>(i);
        EXPECT_EQ(tones[2 * i].freq, n);
        EXPECT_EQ(tones[2 * i + 1].freq, 700 - n);
        EXPECT_EQ(tones[2 * i].length_ms, 5u);
        EXPECT_EQ(tones[2 * i + 1].start_ms, 10 * i + 5);
    }
    EXPECT_EQ(vm_now_ms(), 600u);
}

}  // namespace
