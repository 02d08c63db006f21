// The play panel: every zone and the keys in every phase, buttons held down, the speed and
// repeat settings acting on the turn being played, and the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/sound.h"
#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

constexpr const char* data_dir = LIGHTRECALL_BUILD_DIR "/data";

// A light's tone in the game (the last may be cut short where the run stops).
bool Is_Light_Tone(const vm_tone& t) {
    return t.length_ms <= 80 && t.freq % 150 == 0 && t.freq >= 150 && t.freq <= 600;
}

// The tones that started at or after ms.
std::vector<vm_tone> Tones_From(uint64_t ms) {
    std::vector<vm_tone> out;
    for (const vm_tone& t : vm_tones())
        if (t.start_ms >= ms) out.push_back(t);
    return out;
}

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

// What the test saw: the half just before the move and at the end, the screen the game left
// for, and the run's end.
struct observed {
    bool acted = false;
    uint64_t acted_ms = 0;
    half_state before{};
    half_state after{};
    next_screen left{nullptr};
    vm_outcome outcome{};
    size_t tones_before = 0;
    std::vector<vm_tone> tones;  // from the move on
};

// Plays perfectly (a miss at the acting turn for the miss choice) up to the moment, then makes
// the move once and waits; the run stops observe_ms after the move, unless the game ends it.
observed Act_At(moment m, player_move move, int16_t adv = 0, uint64_t observe_ms = 3000,
                std::function<void(const half_state&)> before_moment = nullptr) {
    observed o;
    game_player p;
    p.in_half = [&](const half_state& h) -> player_move {
        if (o.acted) return Wait();
        if (before_moment) before_moment(h);
        if (At(m, h)) {
            o.acted = true;
            o.acted_ms = vm_now_ms();
            o.before = h;
            o.tones_before = vm_tones().size();
            vm_stop_at(o.acted_ms + observe_ms);
            return move;
        }
        if (m == moment::miss_choice && h.i == acting_turn && Awaits_Answer(h))
            return Wrong_Move(h);
        return Perfect_Move(h);
    };
    Set_Up_Player_Machine(p, data_dir);
    o.outcome = vm_run([&] { o.left = Start_And_Play(adv); });
    o.after = p.seen;
    o.tones = Tones_From(o.acted_ms);
    the_player = nullptr;
    return o;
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

bool Vector_Set_To(const std::string& handler, uint64_t from_ms) {
    for (const vm_vector_change& c : vm_vector_changes())
        if (c.ms >= from_ms && c.handler == handler) return true;
    return false;
}

bool Opened_After(const std::string& name, uint64_t from_ms) {
    for (const vm_file_open& f : vm_file_opens())
        if (f.ms >= from_ms && f.name == name) return true;
    return false;
}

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
            EXPECT_TRUE(Opened_After("continue.pcx", o.acted_ms)) << "the second half starts";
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

class PanelTest : public ::testing::TestWithParam<panel_case> {};
// The half-game choice comes after a whole first half.
class WholeGamePanelTest : public PanelTest {};

void Run_Case(const panel_case& c) {
    // A short press, held through the 80 ms tone of a playback step so that the step's first
    // poll sees it, and released before the 100 ms tone of any action ends.
    constexpr int press_ms = 90;
    const player_move move = c.key != 0    ? Press_Key(c.key)
                             : c.zone < 13 ? Click_Zone(c.zone, press_ms)
                                           : Click_At(2 * 250, 5, press_ms);  // beside the zones
    Expect_Effect(Act_At(c.when, move), c.expected, c.zone);
}

TEST_P(PanelTest, ActsAsTabled) { Run_Case(GetParam()); }
TEST_P(WholeGamePanelTest, ActsAsTabled) { Run_Case(GetParam()); }

std::string Case_Name(const testing::TestParamInfo<panel_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Turn2, PanelTest, testing::ValuesIn(Panel_Cases(false)), Case_Name);
INSTANTIATE_TEST_SUITE_P(HalfGame, WholeGamePanelTest, testing::ValuesIn(Panel_Cases(true)),
                         Case_Name);

}  // namespace
