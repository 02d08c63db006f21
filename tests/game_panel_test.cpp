// The play panel: every zone and the keys in every phase, the speed and
// repeat settings acting on the turn being played, and the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/routines/sound.h"
#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

constexpr const char* data_dir = LIGHTRECALL_BUILD_DIR "/data";

// A light's tone in the game (the last may be cut short where the run stops).
// Where in the game a test acts: in the first half, turn 2 (its first step), except at the
// half-game choice.
enum class moment { playback, answer, miss_choice, half_game_choice };

const char* Moment_Name(moment m) {
    switch (m) {
        case moment::playback:
            return "playback";
        case moment::answer:
            return "answer";
        case moment::miss_choice:
            return "miss_choice";
        case moment::half_game_choice:
            return "half_game_choice";
    }
    return "?";
}

constexpr int acting_turn = 2;

// Whether the half has reached the moment. In playback: the first step of the turn, while its
// light is lit.
bool At(moment m, const half_state& h) {
    switch (m) {
        case moment::playback:
            return h.phase == half_phase::playback && h.i == acting_turn && h.j == 0 &&
                   Tick_Distance(Tick_Now(), h.now) <= 3;
        case moment::answer:
            return Awaits_Answer(h) && h.i == acting_turn && h.k == 0;
        case moment::miss_choice:
            return h.phase == half_phase::miss_choice && h.i == acting_turn;
        case moment::half_game_choice:
            return h.phase == half_phase::half_game_choice;
    }
    return false;
}

// The scenario of a move at a moment; for the miss choice the player misses the turn's first
// step first.
scenario At_Moment(moment m, player_move move, int16_t adv = 0) {
    scenario sc;
    sc.when = [m](const half_state& h) { return At(m, h); };
    sc.move = move;
    sc.adv = adv;
    if (m == moment::miss_choice) {
        sc.before = [](const half_state& h) {
            return h.i == acting_turn && Awaits_Answer(h) ? Wrong_Move(h) : Wait();
        };
    }
    return sc;
}

observed Act_At(moment m, player_move move, int16_t adv = 0) {
    return Play_Scenario(At_Moment(m, move, adv), data_dir);
}

// ---- Every cell of the table of actions ------------------------------------------------------

enum class effect {
    nothing,
    answer,          // the zone's light flashes with its tone
    speed,           // 900 Hz, max_time 5 -> 14
    repeat,          // 1000 Hz, REPEAT 0 -> 1
    main_menu,       // the game is left for the main menu, the blinker back on the tick
    give_up,         // the game is over: score line, then the main menu
    tone_800,        // 800 Hz and nothing else
    continue_game,   // 800 Hz, one continue used, the turn played again
    carry_on,        // 800 Hz, 0 continues shown, turn 33
    quit,            // the quit screen, the tick left alone
    boss,            // the program ends at once
    pause,           // the lights dimmed, no tone
    tone_600_pause,  // 600 Hz, then the lights dimmed
    tone_500,        // 500 Hz and nothing else
    second_half,     // 500 Hz, the animation, the second half
    sound_switch,    // key M: the sound goes off
};

struct panel_case {
    moment when;
    int zone;  // the zone clicked (13: beside every zone), or -1
    char key;  // or the key typed
    effect expected;
    std::string name;
};

bool Lights_Dimmed() {
    for (int reg = 220; reg <= 231; ++reg)
        if (Register(reg) != rgb{5, 5, 5}) return false;
    return true;
}

// The half played on: not left, nothing but the lights' own tones from the move on.
void Expect_Played_On(const observed& o, size_t first_tone = 0) {
    EXPECT_TRUE(o.outcome.stopped) << "the game went on";
    EXPECT_EQ(o.left.run, nullptr);
    for (size_t t = first_tone; t < o.tones.size(); ++t)
        EXPECT_TRUE(Is_Light_Tone(o.tones[t])) << "tone " << o.tones[t].freq << " Hz";
}

void Expect_Settings_Kept(const observed& o) {
    EXPECT_EQ(o.after.max_time, o.before.max_time);
    EXPECT_EQ(o.after.REPEAT, o.before.REPEAT);
    EXPECT_EQ(o.after.tries, o.before.tries);
    EXPECT_EQ(o.after.game_goof, 0);
}

void Expect_First_Tone(const observed& o, unsigned freq) {
    ASSERT_FALSE(o.tones.empty());
    EXPECT_EQ(o.tones[0].freq, freq);
    EXPECT_EQ(o.tones[0].length_ms, 100u);
}

void Expect_Effect(const observed& o, effect e, int zone) {
    ASSERT_TRUE(o.acted) << "the moment never came";
    const bool paused = Lights_Dimmed();
    if (e != effect::pause && e != effect::tone_600_pause) {
        EXPECT_FALSE(paused);
    }
    switch (e) {
        case effect::nothing:
            Expect_Played_On(o);
            Expect_Settings_Kept(o);
            if (o.before.phase != half_phase::playback) {
                EXPECT_EQ(o.after.phase, o.before.phase);
            }
            break;
        case effect::answer:
            ASSERT_FALSE(o.tones.empty());
            EXPECT_EQ(o.tones[0].freq, 150u * unsigned(zone + 1)) << "the zone's light flashes";
            break;
        case effect::speed:
            Expect_First_Tone(o, 900);
            Expect_Played_On(o, 1);
            EXPECT_EQ(o.after.max_time, 14);
            break;
        case effect::repeat:
            Expect_First_Tone(o, 1000);
            Expect_Played_On(o, 1);
            EXPECT_EQ(o.after.REPEAT, 1);
            break;
        case effect::main_menu:
            EXPECT_EQ(o.left.run, Main_Menu);
            EXPECT_TRUE(o.tones.empty());
            EXPECT_TRUE(Vector_Set_To("Blink_Random_Light", o.acted_ms));
            break;
        case effect::give_up:
            EXPECT_EQ(o.left.run, Main_Menu);
            EXPECT_TRUE(o.tones.empty());
            EXPECT_TRUE(Vector_Set_To("Blink_Random_Light", o.acted_ms));
            // The game ended at the turn's end, not from within the miss choice: the answer
            // step was finished.
            EXPECT_EQ(HIT_CORRECT, 0);
            EXPECT_EQ(BUTTON_PRESSED, 99);
            EXPECT_STREQ(buffer, "1         0") << "the score line shows the turn before";
            break;
        case effect::tone_800:
        case effect::tone_500:
            Expect_First_Tone(o, e == effect::tone_800 ? 800 : 500);
            Expect_Played_On(o, 1);
            Expect_Settings_Kept(o);
            if (o.before.phase != half_phase::playback) {
                EXPECT_EQ(o.after.phase, o.before.phase);
            }
            break;
        case effect::continue_game:
            Expect_First_Tone(o, 800);
            Expect_Played_On(o, 1);
            EXPECT_EQ(o.after.tries, 1);
            EXPECT_EQ(gloop, 1);
            EXPECT_EQ(o.after.i, acting_turn) << "the same turn is played again";
            EXPECT_GE(o.tones.size(), 2u) << "and its lights sound";
            break;
        case effect::carry_on:
            Expect_First_Tone(o, 800);
            Expect_Played_On(o, 1);
            EXPECT_EQ(o.after.tries, 0);
            EXPECT_EQ(o.after.game32, 1);
            EXPECT_EQ(o.after.i, 33);
            break;
        case effect::quit:
            EXPECT_EQ(o.left.run, Quit);
            EXPECT_TRUE(o.tones.empty());
            EXPECT_FALSE(Vector_Set_To("Blink_Random_Light", o.acted_ms))
                << "the tick is not changed";
            break;
        case effect::boss:
            EXPECT_TRUE(o.outcome.exited);
            EXPECT_EQ(o.outcome.status, 0);
            EXPECT_EQ(vm_video_mode(), 3);
            EXPECT_TRUE(o.tones.empty());
            break;
        case effect::pause:
            EXPECT_TRUE(paused);
            EXPECT_TRUE(o.tones.empty());
            EXPECT_TRUE(o.outcome.stopped) << "the pause waits for a key";
            break;
        case effect::tone_600_pause:
            EXPECT_TRUE(paused);
            ASSERT_EQ(o.tones.size(), 1u);
            Expect_First_Tone(o, 600);
            break;
        case effect::second_half:
            Expect_First_Tone(o, 500);
            EXPECT_EQ(Opens_Of("continue.pcx", o.acted_ms), 1) << "the second half starts";
            EXPECT_EQ(o.after.half, game_half::second);
            break;
        case effect::sound_switch:
            Expect_Played_On(o);
            EXPECT_EQ(SOUND_ON, 0);
            EXPECT_EQ(quiet, 1);
            break;
    }
}

// The table of actions by zone and phase, as the player meets it, and the keys.
std::vector<panel_case> Panel_Cases(bool half_game) {
    // Row by zone (13: a click beside every zone), then by phase.
    const effect table[14][4] = {
        {effect::nothing, effect::answer, effect::nothing, effect::nothing},
        {effect::nothing, effect::answer, effect::nothing, effect::nothing},
        {effect::nothing, effect::answer, effect::nothing, effect::nothing},
        {effect::nothing, effect::answer, effect::nothing, effect::nothing},
        {effect::speed, effect::speed, effect::speed, effect::speed},
        {effect::repeat, effect::repeat, effect::repeat, effect::repeat},
        {effect::main_menu, effect::main_menu, effect::give_up, effect::main_menu},
        {effect::tone_800, effect::tone_800, effect::continue_game, effect::carry_on},
        {effect::main_menu, effect::main_menu, effect::give_up, effect::main_menu},
        {effect::quit, effect::quit, effect::quit, effect::quit},
        {effect::boss, effect::boss, effect::boss, effect::boss},
        {effect::pause, effect::tone_600_pause, effect::tone_600_pause, effect::tone_600_pause},
        {effect::nothing, effect::tone_500, effect::tone_500, effect::second_half},
        {effect::nothing, effect::nothing, effect::nothing, effect::nothing},
    };
    const moment moments[] = {moment::playback, moment::answer, moment::miss_choice,
                              moment::half_game_choice};
    std::vector<panel_case> cases;
    for (int c = 0; c < 4; ++c) {
        const moment m = moments[c];
        if ((m == moment::half_game_choice) != half_game) continue;
        for (int zone = 0; zone < 14; ++zone) {
            cases.push_back({m, zone, 0, table[zone][c],
                             std::string(Moment_Name(m)) + "_zone" + std::to_string(zone)});
        }
        // The keys: B, Q and M, and any other key dropped; none is read in the half-game choice.
        const bool keys_read = m != moment::half_game_choice;
        const struct {
            char key;
            effect e;
        } keys[] = {{'b', effect::boss},
                    {'Q', effect::quit},
                    {'m', effect::sound_switch},
                    {'x', effect::nothing}};
        for (const auto& k : keys)
            cases.push_back({m, -1, k.key, keys_read ? k.e : effect::nothing,
                             std::string(Moment_Name(m)) + "_key_" + k.key});
    }
    return cases;
}

void PrintTo(const panel_case& c, std::ostream* os) { *os << c.name; }

class PanelTest : public ::testing::TestWithParam<panel_case> {};
// The half-game choice comes after a whole first half.
class WholeGamePanelTest : public PanelTest {};

void Run_Case(const panel_case& c) {
    // A short press, held through the 80 ms tone of a playback step so that the step's first
    // poll sees it, and released before the 100 ms tone of any action ends.
    constexpr int press_ms = 90;
    const player_move move = c.key != 0    ? Press_Key(c.key)
                             : c.zone < 13 ? Click_Zone(c.zone, press_ms)
                                           : Click_Point(2 * 250, 5, press_ms);  // beside the zones
    Expect_Effect(Act_At(c.when, move), c.expected, c.zone);
}

TEST_P(PanelTest, ActsAsTabled) { Run_Case(GetParam()); }
TEST_P(WholeGamePanelTest, ActsAsTabled) { Run_Case(GetParam()); }

std::string Case_Name(const testing::TestParamInfo<panel_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Turn2, PanelTest, testing::ValuesIn(Panel_Cases(false)), Case_Name);
INSTANTIATE_TEST_SUITE_P(HalfGame, WholeGamePanelTest, testing::ValuesIn(Panel_Cases(true)),
                         Case_Name);

// ---- The settings acting on the turn being played ------------------------------------------

constexpr double tick_ms = 1000.0 / bios_ticks_per_second;

// The light of a playback step goes out when more than max_time ticks have passed since the
// step began, and the next step begins when more than 2 x max_time have.
TEST(PanelSpeedTest, TheSpeedButtonActsOnTheStepAlreadyRunning) {
    const struct {
        const char* name;
        bool press;
        int lit_ticks, step_ticks;
    } cases[] = {{"speed 5", false, 6, 11}, {"changed to 14 while lit", true, 15, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const observed o =
            Act_At(moment::playback, c.press ? Click_Zone(game_zone::speed, 90) : Wait());
        ASSERT_TRUE(o.acted);
        const int light = o.before.pattern[0];
        // The step's tone began before the move; the next light tone is the next step's.
        uint64_t step_start = 0, next_start = 0;
        for (const vm_tone& t : vm_tones()) {
            if (!Is_Light_Tone(t)) continue;
            if (t.start_ms <= o.acted_ms) step_start = t.start_ms;
            if (t.start_ms > o.acted_ms && next_start == 0) next_start = t.start_ms;
        }
        uint64_t light_off = 0;
        for (const vm_palette_write& w : vm_palette_writes()) {
            if (w.ms > step_start + 80 && w.reg == 220 + light && light_off == 0 &&
                w.red == Color_Button[light].red_off && w.green == Color_Button[light].green_off &&
                w.blue == Color_Button[light].blue_off)
                light_off = w.ms;
        }
        ASSERT_NE(light_off, 0u);
        ASSERT_NE(next_start, 0u);
        // Whole ticks, give or take where the counter stood when the step began.
        EXPECT_GE(double(light_off - step_start), (c.lit_ticks - 1) * tick_ms);
        EXPECT_LE(double(light_off - step_start), c.lit_ticks * tick_ms + 5);
        EXPECT_GE(double(next_start - step_start), (c.step_ticks - 1) * tick_ms);
        EXPECT_LE(double(next_start - step_start), c.step_ticks * tick_ms + 5);
    }
}

TEST(PanelRepeatTest, ARepeatChangeDuringTheFirstPlayingDecidesTheSecond) {
    const struct {
        const char* name;
        bool repeat_before;  // switched on during turn 1's answer
        size_t light_tones;  // of turn 2 after its first step, before the player answers
    } cases[] = {{"switched on", false, 1 + 2}, {"switched off", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario sc = At_Moment(moment::playback, Click_Zone(game_zone::repeat, 90));
        bool switched = false;
        if (c.repeat_before) {
            sc.before = [&](const half_state& h) {
                if (switched || h.i != 1 || !Awaits_Answer(h)) return Wait();
                switched = true;
                return Click_Zone(game_zone::repeat, 90);
            };
        }
        // While the repeat is on from turn 1, turn 2's first playing is the one acted in.
        sc.when = [](const half_state& h) { return At(moment::playback, h) && h.l == 0; };
        const observed o = Play_Scenario(sc, data_dir);
        ASSERT_TRUE(o.acted);
        EXPECT_EQ(o.before.REPEAT, c.repeat_before ? 1 : 0);
        size_t lights = 0;
        for (const vm_tone& t : o.tones) lights += Is_Light_Tone(t) ? 1 : 0;
        EXPECT_EQ(lights, c.light_tones);
        EXPECT_EQ(o.after.phase, half_phase::answer);
    }
}

// ---- The pause -------------------------------------------------------------------------------

TEST(PauseTest, APauseDuringPlaybackBringsTheLightBackUnlitAndMovesOnOnceTheStepIsOver) {
    scenario sc = At_Moment(moment::playback, Click_Zone(game_zone::pause, 90));
    // The key comes long after the step's 11 ticks have run out.
    constexpr uint64_t key_after_ms = 1000;
    bool typed = false;
    sc.after = [&](const half_state&, uint64_t since) {
        if (typed || since < key_after_ms) return Wait();
        typed = true;
        return Press_Key('x');
    };
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_TRUE(o.acted);
    ASSERT_TRUE(typed);

    const int light = o.before.pattern[0];
    const RGB_color& c = Color_Button[light];
    const rgb unlit{c.red_off, c.green_off, c.blue_off};
    // From the press on (the step's light comes on first, its tone having ended): the twelve
    // registers dimmed, then after the key the fixed colours.
    std::vector<vm_palette_write> writes;
    for (const vm_palette_write& w : vm_palette_writes())
        if (w.ms >= o.acted_ms && (!writes.empty() || (w.red == 5 && w.green == 5))) {
            writes.push_back(w);
        }
    ASSERT_GE(writes.size(), 24u);
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(writes[n].reg, 220 + n);
        EXPECT_EQ((rgb{writes[n].red, writes[n].green, writes[n].blue}), (rgb{5, 5, 5}));
        EXPECT_LT(writes[n].ms, o.acted_ms + 100) << "dimmed at the press";
        EXPECT_EQ(writes[12 + n].reg, 220 + n);
        EXPECT_GE(writes[12 + n].ms, o.acted_ms + key_after_ms) << "restored at the key";
    }
    const uint64_t key_ms = writes[12].ms;
    EXPECT_EQ(Register(228), (rgb{1, 11, 0})) << "not light 8's unlit 6, 16, 5";
    EXPECT_EQ(Register(229), (rgb{20, 20, 20}));
    // The step's light stays unlit to the next step, which begins at once.
    for (const vm_palette_write& w : writes) {
        if (w.reg != 220 + light || w.ms < key_ms) continue;
        if (w.ms > key_ms + 10) break;
        EXPECT_EQ((rgb{w.red, w.green, w.blue}), unlit);
    }
    uint64_t next_tone = 0;
    for (const vm_tone& t : o.tones)
        if (Is_Light_Tone(t) && t.start_ms >= key_ms) {
            next_tone = t.start_ms;
            break;
        }
    ASSERT_NE(next_tone, 0u);
    EXPECT_LE(next_tone - key_ms, 10u) << "the step's time had run out";
    EXPECT_TRUE(o.outcome.stopped);
}

TEST(PauseTest, InAdvancedPlayThePauseButtonOnlySoundsItsTone) {
    for (moment m : {moment::playback, moment::answer}) {
        SCOPED_TRACE(Moment_Name(m));
        const observed o = Act_At(m, Click_Zone(game_zone::pause, 90), /*adv=*/1);
        ASSERT_TRUE(o.acted);
        for (const vm_palette_write& w : vm_palette_writes())
            if (w.ms >= o.acted_ms) {
                EXPECT_FALSE(w.red == 5 && w.green == 5 && w.blue == 5);
            }
        if (m == moment::answer) {
            ASSERT_EQ(o.tones.size(), 1u);
            EXPECT_EQ(o.tones[0].freq, 600u);
            EXPECT_EQ(o.after.phase, half_phase::answer) << "no key is needed to go on";
        } else {
            // During the sequence the button makes no tone at all, and the playback goes on.
            for (const vm_tone& t : o.tones) EXPECT_TRUE(Is_Light_Tone(t)) << t.freq;
            EXPECT_EQ(o.after.phase, half_phase::answer);
        }
    }
}

}  // namespace
