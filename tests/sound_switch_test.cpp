// The sound switch: M on every screen, the sound screen, and the screens that silence the tones
// for a while, heard through the tones the machine plays.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/machine_fixture.h"

namespace {

// Points inside the zones used here.
constexpr int menu_x = 159, menu_instructions = 100, menu_options = 116, menu_fame = 150,
              menu_quit = 166;
constexpr int quit_x = 159, quit_no = 130;
constexpr int options_x = 159, options_sound = 125;
constexpr int sound_x = 159, sound_on = 106, sound_off = 130;

// Tones that started within [from_ms, to_ms).
int Tones_Heard(uint64_t from_ms, uint64_t to_ms) {
    int n = 0;
    for (const vm_tone& t : vm_tones())
        if (t.start_ms >= from_ms && t.start_ms < to_ms) ++n;
    return n;
}

class SoundSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(SoundSwitchTest, MOnTheMenuSilencesEveryToneButNotItsTime) {
    Type_At(2000, "m");                 // off
    Click_At(5000, menu_x, menu_quit);  // 800 Hz, silent
    Type_At(8000, "RIGHT");  // 0, then its scan code 0x4D, an M: on again, on the quit screen
    Click_At(11000, quit_x, quit_no);  // 300 Hz, heard
    vm_stop_at(13000);
    Run_Program_From(Main_Menu);

    EXPECT_GT(Tones_Heard(1000, 2000), 0) << "the lights blink with their tones";
    EXPECT_EQ(Tones_Heard(2000, 8000), 0) << "neither blinks nor the choice are heard";
    const vm_file_open* quit = First_Open_From(5000);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->name, "mainquit.pcx");
    EXPECT_NEAR(static_cast<double>(quit->ms), 5100.0, 2.0) << "a silent tone takes its 100 ms";

    EXPECT_GT(Tones_Heard(8000, 11000), 0);
    EXPECT_NE(Tone_Between(11000, 11002, 300), nullptr);
    EXPECT_EQ(SOUND_ON, 1);
    EXPECT_EQ(quiet, 0);
}

TEST_F(SoundSwitchTest, TheChoiceOfSilenceOutlivesTheInstructionsAndTheHallOfFame) {
    Type_At(2000, "m");
    Click_At(5000, menu_x, menu_instructions);
    for (uint64_t ms = 8000; ms <= 26000; ms += 3000) Type_At(ms, "a");  // seven pages
    Click_At(29000, menu_x, menu_fame);                                  // 700 Hz, silent
    Click_At(32000, 10, 10);                                             // back to the menu
    vm_stop_at(35000);
    Run_Program_From(Main_Menu);

    ASSERT_FALSE(Opens_From(26000).empty());
    EXPECT_EQ(Opens_From(26000).front(), "tqmain.pcx");
    EXPECT_EQ(Opens_From(32000), std::vector<std::string>{"tqmain.pcx"});
    EXPECT_EQ(Tones_Heard(2000, 35000), 0);
    EXPECT_EQ(SOUND_ON, 0) << "the main menu silences again what the hall of fame set on";
    EXPECT_EQ(quiet, 1);
}

TEST_F(SoundSwitchTest, MInTheInstructionsWorksAgainstTheirSilence) {
    Click_At(2000, menu_x, menu_instructions);  // silence on entry, quiet stays 0
    Type_At(5000, "m");                         // on (and the page turns)
    Type_At(8000, "m");                         // off, and chosen
    for (uint64_t ms = 11000; ms <= 20000; ms += 3000) Type_At(ms, "a");  // to the menu
    Click_At(23000, menu_x, menu_quit);
    vm_stop_at(24000);
    Run_Program_From(Main_Menu);

    EXPECT_EQ(Tones_Heard(2000, 5000), 0) << "the instructions start silent";
    EXPECT_GT(Tones_Heard(5000, 8000), 0) << "the first M lets the blinks be heard";
    EXPECT_EQ(Tones_Heard(8000, 24000), 0) << "the second M, and quiet on leaving, silence them";
    EXPECT_EQ(SOUND_ON, 0);
    EXPECT_EQ(quiet, 1);
}

TEST_F(SoundSwitchTest, LeavingTheInstructionsOrTheHallOfFameByQKeepsTheirSilence) {
    for (const int zone_y : {menu_instructions, menu_fame}) {
        SCOPED_TRACE(zone_y == menu_fame ? "hall of fame" : "instructions");
        Boot();
        Click_At(2000, menu_x, zone_y);
        Type_At(5000, "q");
        Click_At(8000, quit_x, quit_no);     // 300 Hz, silent
        Click_At(11000, menu_x, menu_quit);  // 800 Hz, silent
        Type_At(14000, "m");                 // on
        Click_At(17000, quit_x, quit_no);    // heard
        vm_stop_at(18000);
        Run_Program_From(Main_Menu);

        EXPECT_EQ(Tones_Heard(2150, 14000), 0);
        EXPECT_EQ(Tone_Between(8000, 8002, 300), nullptr);
        EXPECT_GT(Tones_Heard(14000, 17000), 0);
        EXPECT_NE(Tone_Between(17000, 17002, 300), nullptr);
    }
}

TEST_F(SoundSwitchTest, LeavingTheInstructionsOrTheHallOfFameTheirOwnWayBringsTheSoundBack) {
    for (const bool instructions : {true, false}) {
        SCOPED_TRACE(instructions ? "instructions" : "hall of fame");
        Boot();
        uint64_t back_ms = 0;
        if (instructions) {
            Click_At(2000, menu_x, menu_instructions);
            for (uint64_t ms = 5000; ms <= 23000; ms += 3000) Type_At(ms, "a");  // seven pages
            back_ms = 23000;
        } else {
            Click_At(2000, menu_x, menu_fame);
            Click_At(5000, 300, 190);
            back_ms = 5000;
        }
        vm_stop_at(back_ms + 4000);
        Run_Program_From(Main_Menu);

        EXPECT_EQ(Tones_Heard(2150, back_ms), 0);
        EXPECT_GT(Tones_Heard(back_ms, back_ms + 4000), 0) << "the blinks are heard again";
        EXPECT_EQ(SOUND_ON, 1);
    }
}

TEST_F(SoundSwitchTest, TheSoundScreenSwitchesBothWays) {
    Type_At(2000, "m");  // off with M first
    Click_At(5000, menu_x, menu_options);
    Click_At(8000, options_x, options_sound);  // 600 Hz, silent
    Click_At(11000, sound_x, sound_on);        // its 100 Hz heard, the sound now on
    Click_At(14000, options_x, options_sound);
    Click_At(17000, sound_x, sound_off);  // no tone, 250 ms of silence
    vm_stop_at(20000);
    Run_Program_From(Main_Menu);

    EXPECT_EQ(Tone_Between(8000, 8002, 600), nullptr);
    EXPECT_NE(Tone_Between(11000, 11002, 100), nullptr);
    EXPECT_GT(Tones_Heard(11200, 14000), 0) << "the blinks are heard again";
    EXPECT_NE(Tone_Between(14000, 14002, 600), nullptr);
    EXPECT_EQ(Tones_Heard(17000, 20000), 0);
    EXPECT_EQ(SOUND_ON, 0);
    EXPECT_EQ(quiet, 1);
}

}  // namespace
