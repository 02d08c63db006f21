// The screens as the player sees them arrive: the blinker of each screen, the lights kept dark
// while a page comes in, and keys typed ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/machine_fixture.h"

namespace {

constexpr uint64_t slide_ms = 800;  // 200 rows, 4 ms each
constexpr int first_light_register = 220;

// The light registers written within [from_ms, to_ms), and whether every write put a light
// out (its unlit colour).
struct light_writes {
    std::set<int> lights;
    bool all_unlit = true;
    int lit = 0;  // writes of a lit colour
};
light_writes Light_Writes(uint64_t from_ms, uint64_t to_ms) {
    light_writes result;
    for (const vm_palette_write& w : vm_palette_writes()) {
        if (w.reg < 220 || w.reg > 231 || w.ms < from_ms || w.ms >= to_ms) continue;
        const RGB_color& light = Color_Button[w.reg - first_light_register];
        result.lights.insert(w.reg - first_light_register);
        if (w.red != light.red_off || w.green != light.green_off || w.blue != light.blue_off)
            result.all_unlit = false;
        if (w.red == light.red_on && w.green == light.green_on && w.blue == light.blue_on)
            ++result.lit;
    }
    return result;
}

std::set<int> Lights_Up_To(int n) {
    std::set<int> lights;
    for (int i = 0; i < n; ++i) lights.insert(i);
    return lights;
}

std::vector<std::string> Handlers_Installed() {
    std::vector<std::string> names;
    for (const vm_vector_change& v : vm_vector_changes()) names.push_back(v.handler);
    return names;
}

const vm_file_open& Open_Of(const std::string& name) {
    for (const vm_file_open& f : vm_file_opens())
        if (f.name == name) return f;
    ADD_FAILURE() << name << " was never opened";
    static const vm_file_open none{};
    return none;
}

class PagesTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(PagesTest, EachInformationPageArrivesWithItsLightsDarkThenBlinksThemAtRandom) {
    for (uint64_t ms = 3000; ms <= 18000; ms += 3000) Type_At(ms, "a");
    vm_stop_at(20000);
    Run_Program_From(Order_Info);

    EXPECT_EQ(Handlers_Installed(),
              (std::vector<std::string>{"Blink_Random_Light", "Blink_Random6_Lights",
                                        "Blink_Random8_Lights", "Blink_Random12_Lights",
                                        "Blink_Random_Light"}));
    const struct {
        const char* file;
        int lights;
    } pages[] = {{"tqordr1.pcx", 4},  {"tqordr2.pcx", 6},  {"tqordr3.pcx", 8},
                 {"tqordr4.pcx", 12}, {"tqordr5.pcx", 12}, {"tqordr6.pcx", 4}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.file);
        const uint64_t arrives = Open_Of(page.file).ms;
        // While the page slides in, every tick puts out each of the blinker's lights, and
        // only those; no tone sounds.
        const light_writes sliding = Light_Writes(arrives, arrives + slide_ms);
        EXPECT_EQ(sliding.lights, Lights_Up_To(page.lights));
        EXPECT_TRUE(sliding.all_unlit);
        for (const vm_tone& t : vm_tones())
            EXPECT_FALSE(t.start_ms > arrives && t.start_ms < arrives + slide_ms) << t.start_ms;
        // Then the page waits and a light blinks now and then.
        const light_writes waiting = Light_Writes(arrives + slide_ms + 1, arrives + 2000);
        EXPECT_GT(waiting.lit, 0) << "no light came on while the page waited";
        EXPECT_LE(*waiting.lights.rbegin(), page.lights - 1);
    }
}

TEST_F(PagesTest, OnlyTheFirstInstructionPageKeepsTheLightsDarkWhileItArrives) {
    for (uint64_t ms = 3000; ms <= 18000; ms += 3000) Type_At(ms, "a");
    vm_stop_at(20000);
    Run_Program_From(Instructions);

    const uint64_t first = Open_Of("tqinst1.pcx").ms;
    const light_writes sliding = Light_Writes(first, first + 1000);  // the frame slide
    EXPECT_EQ(sliding.lights, Lights_Up_To(4));
    EXPECT_TRUE(sliding.all_unlit);

    // Pages 2 to 7 merge in for half a second each, the lights blinking on meanwhile.
    bool lit_while_merging = false;
    for (const char* file :
         {"tqinst2.pcx", "tqinst3.pcx", "tqinst4.pcx", "tqinst5.pcx", "tqinst6.pcx"}) {
        const uint64_t arrives = Open_Of(file).ms;
        const light_writes merging = Light_Writes(arrives, arrives + 500);
        EXPECT_LE(merging.lights.size(), 1u) << file << ": lights put out as if busy";
        if (merging.lit > 0) lit_while_merging = true;
    }
    EXPECT_TRUE(lit_while_merging);
}

TEST_F(PagesTest, TheLastPagesBlinkTwelveLightsThenFourThenNone) {
    Type_At(3000, "q");  // an ordinary key here
    Type_At(6000, "x");
    vm_stop_at(9000);
    const vm_outcome outcome = Run_Program_From(End_Game);

    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Handlers_Installed(),
              (std::vector<std::string>{"Blink_Random_Light", "Blink_Random12_Lights",
                                        "Blink_Random_Light", "system"}));
    EXPECT_EQ(Light_Writes(Open_Of("tqordr5.pcx").ms, Open_Of("tqordr5.pcx").ms + slide_ms).lights,
              Lights_Up_To(12));
    EXPECT_EQ(Light_Writes(Open_Of("tqordr6.pcx").ms, Open_Of("tqordr6.pcx").ms + slide_ms).lights,
              Lights_Up_To(4));

    // The tick is given back after the key, then 500 ms, the fade, 500 ms and text mode.
    const vm_vector_change& given_back = vm_vector_changes().back();
    EXPECT_NEAR(static_cast<double>(given_back.ms), 6000.0, 2.0);
    const auto& writes = vm_palette_writes();
    const auto fade_start = std::find_if(writes.begin(), writes.end(),
                                         [](const auto& w) { return w.ms > 6000 && w.reg == 1; });
    ASSERT_NE(fade_start, writes.end());
    EXPECT_NEAR(static_cast<double>(fade_start->ms), 6500.0, 2.0);
    EXPECT_NEAR(static_cast<double>(outcome.end_ms), 6500.0 + 600 + 500, 3.0);
    EXPECT_EQ(vm_video_mode(), 3);
    EXPECT_EQ(Light_Writes(6001, outcome.end_ms).lit, 0) << "no light blinks once the tick is back";
}

TEST_F(PagesTest, TheNoticeBlinksEightLightsAndTheDifficultyScreenFourAgain) {
    Click_At(2000, 159, 83);  // six lights: the notice
    Type_At(5000, "SPACE");
    vm_stop_at(7000);
    Run_Program_From(New_Game);

    EXPECT_EQ(Handlers_Installed(),
              (std::vector<std::string>{"Blink_Random_Light", "Blink_Random8_Lights",
                                        "Blink_Random_Light"}));
    const auto& changes = vm_vector_changes();
    EXPECT_LT(changes[1].ms, Open_Of("tqunavai.pcx").ms + 1) << "installed as the notice shows";
    EXPECT_LE(changes[2].ms, First_Open_From(5000)->ms);
}

TEST_F(PagesTest, KeysTypedWhileAPageArrivesTurnTheFollowingPagesOneByOne) {
    Type_At(3000, "a");  // page 2 slides in from 3000 to 3800
    Type_At(3100, "x");
    Type_At(3200, "y");
    Type_At(3300, "z");
    vm_stop_at(9000);
    Run_Program_From(Order_Info);

    const std::vector<std::string> expected = {"tqordr1.pcx", "tqordr2.pcx", "tqordr3.pcx",
                                               "tqordr4.pcx", "tqordr5.pcx"};
    EXPECT_EQ(Opens_From(0), expected);
    for (size_t k = 1; k < expected.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(Open_Of(expected[k]).ms),
                    3000.0 + slide_ms * static_cast<double>(k - 1), 3.0)
            << expected[k] << " comes as soon as the page before it is in place";
    }
}

TEST_F(PagesTest, AnExtendedKeyTurnsTwoPagesAndItsScanCodeCanActAsALetter) {
    Type_At(3000, "DOWN");  // 0, then 0x50 'P': two pages
    vm_stop_at(6000);
    Run_Program_From(Order_Info);
    EXPECT_EQ(Opens_From(0),
              (std::vector<std::string>{"tqordr1.pcx", "tqordr2.pcx", "tqordr3.pcx"}));

    Boot();
    Type_At(3000, "F8");  // 0 turns the page; 0x42 'B' then leaves from the next one
    vm_stop_at(6000);
    const vm_outcome outcome = Run_Program_From(Order_Info);
    EXPECT_EQ(Opens_From(0), (std::vector<std::string>{"tqordr1.pcx", "tqordr2.pcx"}));
    ASSERT_TRUE(outcome.exited);
    EXPECT_NEAR(static_cast<double>(outcome.end_ms), 3000.0 + slide_ms, 3.0);
}

}  // namespace
