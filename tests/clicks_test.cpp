// One click acts once, where it was made: a button held into the next screen does nothing there
// until it is let go and pressed again, a held panel button switches once, a light held through
// its flash answers once, a click made while the game is busy counts, a tap (down and up between
// two looks at the buttons) is a click, and the pointer shows wherever a screen takes clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

constexpr const char* data_dir = LIGHTRECALL_BUILD_DIR "/data";

// ---- A button held into the next screen ------------------------------------------------------

// The pictures opened from ms on, in order.
std::vector<std::string> Pictures_From(uint64_t ms) {
    std::vector<std::string> names;
    for (const std::string& name : Opens_From(ms))
        if (name.ends_with(".pcx")) names.push_back(name);
    return names;
}

struct held_case {
    const char* name;
    next_screen (*start)();
    int press_x, press_y;     // where the button goes down at 2000 ms; it is held for a second
    int move_x, move_y;       // where the pointer moves 50 ms later, still held (-1: stays)
    const char* held_into;    // the screen the press opens
    int again_x, again_y;     // a fresh click there at 4000 ms
    const char* after_again;  // the screen it opens
    unsigned again_tone;      // and its tone (0: none)
};

constexpr uint64_t press_ms = 2000, release_ms = 3000, again_ms = 4000;

const held_case held_cases[] = {
    // The options screen polls at once; its sound zone lies under the menu's options zone.
    {"into_options", Main_Menu, menu::x, menu::options, -1, -1, "tqoptns.pcx", options::x,
     options::sound, "tqsound.pcx", 600},
    // The hall of fame takes a click anywhere.
    {"into_hall_of_fame", Main_Menu, menu::x, menu::fame, -1, -1, "lumofame.pcx", 20, 20,
     "tqmain.pcx", 0},  // (scores.dat is read there)
    // The quit screen polls at once: held and moved onto NO.
    {"into_quit_screen", Main_Menu, menu::x, menu::quit, quit_screen::x, quit_screen::no,
     "mainquit.pcx", quit_screen::x, quit_screen::no, "tqmain.pcx", 300},
    // The normal page's OK lies where NORMAL PLAY was clicked.
    {"into_normal_page", Options, options::x, options::normal, -1, -1, "norm.pcx", options::x,
     options::normal, "tqoptns.pcx", 0},
};

class HeldIntoScreenTest : public testing::TestWithParam<held_case> {};

TEST_P(HeldIntoScreenTest, DoesNothingThereUntilPressedAgain) {
    const held_case& c = GetParam();
    Boot();
    vm_move_at(press_ms, 2 * c.press_x, c.press_y);
    vm_button_at(press_ms, left_button, true);
    if (c.move_x >= 0) vm_move_at(press_ms + 50, 2 * c.move_x, c.move_y);
    vm_button_at(release_ms, left_button, false);
    Click_At(again_ms, c.again_x, c.again_y);
    vm_stop_at(again_ms + 2000);
    Run_Program_From(c.start);

    EXPECT_EQ(Pictures_From(press_ms), (std::vector<std::string>{c.held_into, c.after_again}));
    const vm_file_open* again = First_Open_From(release_ms);
    ASSERT_NE(again, nullptr);
    EXPECT_GE(again->ms, again_ms) << "the screen acted before the fresh click";
    if (c.again_tone != 0) {
        EXPECT_NE(Tone_Between(again_ms, again_ms + 2, c.again_tone), nullptr);
        const vm_tone* early = Tone_Between(press_ms + 101, again_ms - 1, c.again_tone);
        EXPECT_TRUE(early == nullptr || early->length_ms == 80)  // a blink's tone may match
            << "the held button chose on the next screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldIntoScreenTest, testing::ValuesIn(held_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A click made before the screen is up is not the screen's: tapped on the page before the main
// menu, or pressed there and held into it. Only a fresh press chooses.
TEST(ClickBeforeTheScreenTest, IsNotTheNextScreens) {
    const struct {
        const char* name;
        uint64_t hold_ms;
    } cases[] = {{"tapped on the page", 0}, {"held into the menu", 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        Type_At(2000, "SPACE");                                           // the second intro page
        Click_At(4000, menu::x, menu::new_game, left_button, c.hold_ms);  // on that page
        Type_At(4500, "SPACE");                                           // the main menu
        Click_At(10000, menu::x, menu::options);
        vm_stop_at(12000);
        Run_Program_From(Intro);
        EXPECT_EQ(Pictures_From(4000),
                  (std::vector<std::string>{"tqmain.pcx", "tqmain.pcx", "tqoptns.pcx"}));
    }
}

// ---- Held on the game's panel and lights ---------------------------------------------------

size_t Count_Tones(const std::vector<vm_tone>& tones, unsigned freq) {
    size_t n = 0;
    for (const vm_tone& t : tones) n += t.freq == freq;
    return n;
}

bool At_Turn_Two_Playback(const half_state& h) {
    return h.phase == half_phase::playback && h.i == 2 && h.j == 0;
}
bool At_Turn_Two_Answer(const half_state& h) { return Awaits_Answer(h) && h.i == 2 && h.k == 0; }

TEST(HeldOnThePanelTest, SpeedAndTwiceHeldForASecondSwitchOnce) {
    const struct {
        int zone;
        unsigned freq;
    } cases[] = {{game_zone::speed, 900}, {game_zone::repeat, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone);
        scenario sc;
        sc.when = At_Turn_Two_Playback;
        sc.move = Click_Zone(c.zone, 1000);
        const observed o = Play_Scenario(sc, data_dir);
        ASSERT_TRUE(o.acted);
        EXPECT_EQ(Count_Tones(o.tones, c.freq), 1u);
        if (c.zone == game_zone::speed) {
            EXPECT_EQ(o.after.max_time, 14);
        } else {
            EXPECT_EQ(o.after.REPEAT, 1);
        }
    }
}

// A click on the step's light answers it once, with one flash, however long the button is
// held: a tap (down and up at once), a hand's click, and a button held through the flash.
TEST(HeldOnThePanelTest, AClickOnALightAnswersOnceHoweverLongItIsHeld) {
    const struct {
        const char* name;
        int hold_ms;
    } cases[] = {{"a tap", 0}, {"a click", 100}, {"held through the flash", 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario sc;
        sc.when = At_Turn_Two_Answer;
        sc.observe_ms = 2500;
        bool clicked = false;
        // The click is made at the tick after the moment, once the step's light is known.
        sc.after = [&](const half_state& h, uint64_t) {
            if (clicked) return Wait();
            clicked = true;
            return Click_Zone(h.pattern[0], c.hold_ms);
        };
        const observed o = Play_Scenario(sc, data_dir);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(o.after.k, 1) << "one step answered, the next one waits";
        EXPECT_EQ(Count_Tones(o.tones, 80), 0u) << "no miss";
        size_t light_tones = 0;
        for (const vm_tone& t : o.tones) light_tones += Is_Light_Tone(t);
        EXPECT_EQ(light_tones, 1u) << "one flash";
    }
}

TEST(HeldOnThePanelTest, AClickDuringAFlashIsTheNextAnswer) {
    scenario sc;
    sc.when = At_Turn_Two_Answer;
    sc.observe_ms = 2500;
    int clicks = 0;
    sc.after = [&](const half_state& h, uint64_t since_ms) {
        // Two quick clicks: the second falls while the first answer's light still shines.
        if (clicks == 0 || (clicks == 1 && since_ms >= 150)) {
            return Click_Zone(h.pattern[clicks++], 30);
        }
        return Wait();
    };
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_EQ(clicks, 2);
    EXPECT_EQ(Count_Tones(o.tones, 80), 0u) << "no miss";
    EXPECT_EQ(o.after.i, 3) << "turn 2 repeated in full";
}

// A fast player's taps during the flashes: every tap answers in turn, each with its own flash
// and tone, and a wrong one misses at its own place. The clicks are made on the turn of four
// steps, one after another, each held for hold_ms, spacing_ms apart from the first's press on.
struct quick_taps_case {
    const char* name;
    uint64_t spacing_ms;
    int hold_ms;
    int wrong_step;  // the step clicked wrongly, or -1
};

class QuickTapsTest : public testing::TestWithParam<quick_taps_case> {};

TEST_P(QuickTapsTest, EachTapAnswersInTurn) {
    const quick_taps_case& c = GetParam();
    constexpr int turn = 4;
    scenario sc;
    sc.when = [](const half_state& h) { return Awaits_Answer(h) && h.i == turn && h.k == 0; };
    sc.observe_ms = 6000;  // past a miss's buzz and animation
    bool clicked = false;
    sc.after = [&](const half_state& h, uint64_t) {
        if (clicked) return Wait();
        clicked = true;
        const uint64_t first = vm_now_ms() + 1;
        for (int step = 0; step < turn; ++step) {
            const int light = step == c.wrong_step ? (h.pattern[step] + 1) % 4 : h.pattern[step];
            const button& b = gameA_play_screen.screen_button[light];
            const uint64_t at = first + c.spacing_ms * static_cast<uint64_t>(step);
            vm_move_at(at, b.xo + b.xf, (b.yo + b.yf) / 2);
            vm_button_at(at, 1, true);
            vm_button_at(at + static_cast<uint64_t>(c.hold_ms), 1, false);
        }
        return Wait();
    };
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_TRUE(clicked);
    std::vector<unsigned> flashed;
    for (const vm_tone& t : o.tones)
        if (Is_Light_Tone(t)) flashed.push_back(t.freq);
    std::vector<unsigned> expected;
    const int answered = c.wrong_step < 0 ? turn : c.wrong_step + 1;
    for (int step = 0; step < answered; ++step) {
        const int light =
            step == c.wrong_step ? (o.before.pattern[step] + 1) % 4 : o.before.pattern[step];
        expected.push_back(150u * static_cast<unsigned>(light + 1));
    }
    if (c.wrong_step < 0) {
        // The next turn's playback follows: its lights come after the answers.
        ASSERT_GE(flashed.size(), expected.size());
        flashed.resize(expected.size());
        EXPECT_EQ(Count_Tones(o.tones, 80), 0u) << "no miss";
        EXPECT_EQ(o.after.i, turn + 1) << "the turn repeated in full";
    } else {
        EXPECT_EQ(Count_Tones(o.tones, 80), 1u) << "one miss";
        EXPECT_EQ(o.after.phase, half_phase::miss_choice);
        EXPECT_EQ(o.after.k, c.wrong_step) << "the miss at its own place";
    }
    EXPECT_EQ(flashed, expected) << "a flash and a tone for each answer, in order";
}

const quick_taps_case quick_taps_cases[] = {
    {"taps_40ms_apart", 40, 0, -1},
    {"taps_80ms_apart", 80, 0, -1},
    {"taps_150ms_apart", 150, 0, -1},
    {"clicks_held_30ms_40ms_apart", 40, 30, -1},
    {"clicks_held_60ms_80ms_apart", 80, 60, -1},
    {"clicks_held_100ms_150ms_apart", 150, 100, -1},
    {"third_tap_wrong_80ms_apart", 80, 0, 2},
    {"second_click_wrong_held_100ms", 150, 100, 1},
};
INSTANTIATE_TEST_SUITE_P(Spacings, QuickTapsTest, testing::ValuesIn(quick_taps_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause takes no clicks, only a key: a click on the pause button while paused, made by a
// player who hopes it ends the pause, must not pause the game again once the key has.
TEST(HeldOnThePanelTest, AClickWhilePausedIsNotTakenAfterThePause) {
    scenario sc;
    sc.when = At_Turn_Two_Answer;
    sc.move = Click_Zone(game_zone::pause);
    sc.observe_ms = 3000;
    int step = 0;
    sc.after = [&](const half_state&, uint64_t since_ms) {
        if (step == 0 && since_ms >= 500) return ++step, Click_Zone(game_zone::pause);
        if (step == 1 && since_ms >= 1000) return ++step, Press_Key('x');
        return Wait();
    };
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_EQ(step, 2);
    EXPECT_EQ(Count_Tones(o.tones, 600), 1u) << "paused once";
    EXPECT_NE(Register(220), (rgb{5, 5, 5})) << "the lights are back";
}

// ---- Taps: down and up at the same moment ----------------------------------------------------

TEST(TapTest, ATapChoosesOnTheMainMenuWhereItWasMade) {
    const struct {
        const char* name;
        bool moved_on;  // the pointer leaves at once, before the menu looks at the buttons
    } cases[] = {{"the pointer stays", false}, {"the pointer moved on", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        Click_At(2000, menu::x, menu::new_game, left_button, 0);
        if (c.moved_on) vm_move_at(2000, 2 * menu::x, menu::quit);
        vm_stop_at(4000);
        Run_Program_From(Main_Menu);
        EXPECT_EQ(Opens_From(2000), (std::vector<std::string>{"tqdiff.pcx"}));
    }
}

// ---- The pointer: shown where clicks are taken, hidden on the pages -------------------------

// Whether the pointer was visible at ms, from the record of its changes (hidden at start).
bool Pointer_Visible_At(uint64_t ms) {
    bool visible = false;
    for (const vm_pointer_change& c : vm_pointer_changes()) {
        if (c.ms > ms) break;
        visible = c.visible;
    }
    return visible;
}

// The last picture opened at or before ms.
std::string Picture_At(uint64_t ms) {
    std::string name;
    for (const vm_file_open& f : vm_file_opens())
        if (f.ms <= ms && f.name.ends_with(".pcx")) name = f.name;
    return name;
}

struct step {
    enum kind_type { click, key } kind;
    int px, py;
    const char* key_name;
    const char* screen;  // the picture up 2.5 s later
    bool pointer;        // whether the pointer shows there
};
step Click(int px, int py, const char* screen, bool pointer = true) {
    return {step::click, px, py, nullptr, screen, pointer};
}
step Key(const char* name, const char* screen, bool pointer = false) {
    return {step::key, 0, 0, name, screen, pointer};
}

std::vector<step> Pages(const char* name, const char* first, int more) {
    std::vector<step> steps = {Click(menu::x, menu::instructions, first, false)};
    if (std::string(name) == "info") steps[0] = Click(menu::x, menu::info, first, false);
    for (int n = 0; n < more; ++n) steps.push_back(Key("SPACE", nullptr, false));
    steps.push_back(Key("SPACE", "tqmain.pcx", true));
    return steps;
}

struct pointer_path {
    const char* name;
    std::vector<step> steps;  // from the intro's first page
};

std::vector<pointer_path> Pointer_Paths() {
    const std::vector<step> intro = {Key("SPACE", "tqintro2.pcx"),
                                     Key("SPACE", "tqmain.pcx", true)};
    const std::vector<step> every_menu = {
        Click(menu::x, menu::new_game, "tqdiff.pcx"),
        Click(board::x, board::six, "tqunavai.pcx"),  // the pointer moves, clicks are not read
        Key("x", "tqdiff.pcx", true),
        Click(board::x, board::back, "tqmain.pcx"),
        Click(menu::x, menu::options, "tqoptns.pcx"),
        Click(options::x, options::normal, "norm.pcx"),
        Click(options::x, options::normal, "tqoptns.pcx"),
        Click(options::x, options::advanced, "advanced.pcx"),
        Key("x", "tqoptns.pcx", true),
        Click(options::x, options::sound, "tqsound.pcx"),
        Click(sound_choice::x, sound_choice::on, "tqoptns.pcx"),
        Click(options::x, options::back, "tqmain.pcx"),
        Click(menu::x, menu::fame, "lumofame.pcx"),
        Click(20, 20, "tqmain.pcx"),
    };
    const std::vector<step> game = {
        Click(menu::x, menu::new_game, "tqdiff.pcx"),
        Click(board::x, board::four, "hg2.pcx"),  // the game screen, its sprites cut
        Click(game_screen::panel_x, game_screen::menu, "tqmain.pcx"),
    };
    auto join = [](std::vector<std::vector<step>> parts) {
        std::vector<step> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<step> quit_no = {Click(menu::x, menu::quit, "mainquit.pcx"),
                                       Click(quit_screen::x, quit_screen::no, "tqmain.pcx")};
    const std::vector<step> leave = {Click(menu::x, menu::quit, "mainquit.pcx"),
                                     Click(quit_screen::x, quit_screen::yes, "tqordr5.pcx", false),
                                     Key("SPACE", "tqordr6.pcx")};
    return {
        {"from_the_intro", join({intro, every_menu, leave})},
        {"after_the_instructions",
         join({intro, Pages("instructions", "tqinst1.pcx", 6), every_menu, leave})},
        {"after_the_information_pages", join({intro, Pages("info", "tqordr1.pcx", 5), every_menu})},
        {"after_a_game", join({intro, game, every_menu, game, game, leave})},
        {"after_the_quit_screens_no", join({intro, quit_no, every_menu, quit_no, leave})},
    };
}

class PointerPathTest : public testing::TestWithParam<pointer_path> {};

TEST_P(PointerPathTest, ShowsWhereClicksAreTakenAndHidesOnThePages) {
    const pointer_path& path = GetParam();
    Boot();
    constexpr uint64_t pitch_ms = 3000, look_after_ms = 2500;
    uint64_t ms = 2000;
    for (const step& s : path.steps) {
        if (s.kind == step::click) {
            Click_At(ms, s.px, s.py);
        } else {
            Type_At(ms, s.key_name);
        }
        ms += pitch_ms;
    }
    vm_stop_at(ms + 1000);
    Run_Program_From(Intro);

    ms = 2000;
    for (size_t n = 0; n < path.steps.size(); ++n, ms += pitch_ms) {
        const step& s = path.steps[n];
        const uint64_t look = ms + look_after_ms;
        SCOPED_TRACE(testing::Message() << "step " << n << ", at " << look << " ms");
        if (s.screen != nullptr) {
            EXPECT_EQ(Picture_At(look), s.screen);
        }
        EXPECT_EQ(Pointer_Visible_At(look), s.pointer);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PointerPathTest, testing::ValuesIn(Pointer_Paths()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
