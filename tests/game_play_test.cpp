// The first half of the game as the player meets it: the start, the score line on the screen,
// misses and continues, the miss animation, and the winner screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/pcx.h"
#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

constexpr const char* data_dir = LIGHTRECALL_BUILD_DIR "/data";

// The pixels of one of the game's pictures, read on the machine as the game reads them.
std::vector<unsigned char> Picture_Pixels(const char* file) {
    std::vector<unsigned char> pixels;
    vm_run([&] {
        pcx_picture picture{};
        PCX_Init(&picture);
        PCX_Load(file, &picture, 0);
        pixels.assign(picture.buffer, picture.buffer + 64000);
        PCX_Delete(&picture);
    });
    return pixels;
}

unsigned char Frame_At(int px, int py) { return vm_frame()[py * 320 + px]; }

// The score line on the frame: text in colour 0 at (67, 182) over the picture's colour 18,
// every cell of the twelve the line can take that the text leaves free all colour 18.
void Expect_Score_Line_On_Frame(const std::string& text) {
    for (int cell = 0; cell < 12; ++cell) {
        const unsigned char c = cell < int(text.size()) ? text[cell] : ' ';
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k) {
                const bool ink = (rom_font_8x8[c * 8 + r] & (0x80 >> k)) != 0;
                ASSERT_EQ(Frame_At(67 + 8 * cell + k, 182 + r), ink ? 0 : 18)
                    << "cell " << cell << " ('" << c << "'), row " << r << ", column " << k;
            }
    }
}

// A player that clicks a wrong light at the first answer of turn `turn`, step `step`, once.
std::function<player_move(const half_state&)> Miss_Once(int turn, int step, bool& missed) {
    return [turn, step, &missed](const half_state& h) {
        if (missed || h.i != turn || h.k != step || !Awaits_Answer(h)) return Wait();
        missed = true;
        return Wrong_Move(h);
    };
}

// The moment turn `turn` starts to play.
std::function<bool(const half_state&)> Turn_Playing(int turn, int tries = 0) {
    return [turn, tries](const half_state& h) {
        return h.phase == half_phase::playback && h.i == turn && h.tries == tries;
    };
}

TEST(GameStartTest, PictureSpritesPatternAndThreeWaitsBeforeTheFirstLight) {
    scenario sc;
    sc.when = Turn_Playing(1);
    sc.observe_ms = 700;  // the first light comes on
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_TRUE(o.acted);

    // The game picture, then the two sheets; the tick gets the handler found at start-up.
    const auto& opens = vm_file_opens();
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].name, "tqbkgd.pcx");
    EXPECT_EQ(opens[1].name, "continue.pcx");
    EXPECT_EQ(opens[2].name, "hg2.pcx");
    const uint64_t start_ms = opens[0].ms;
    EXPECT_EQ(vm_vector_changes().back().handler, "player");
    EXPECT_EQ(vm_vector_changes().back().ms, start_ms);
    EXPECT_EQ(GAME_PLAY, 1);
    EXPECT_EQ(sprite_width, 24);
    EXPECT_EQ(sprite_height, 18);
    EXPECT_EQ(contin.num_frames, 5);
    EXPECT_EQ(hg2.num_frames, 5);

    // The pattern: 65 entries, each (4 x rand) / 32768, from the low 16 bits of the time.
    const long seconds = 700000000 + long(start_ms / 1000);
    dos_srand(unsigned(seconds) & 0xFFFFU);
    for (int e = 0; e < 65; ++e) EXPECT_EQ(o.before.pattern[e], 4 * dos_rand() / 32768) << e;

    // 500 ms after the sprites, 500 ms in turn 0, 500 ms before turn 1's first light, whose
    // tone is the game's: 150 Hz x (light + 1).
    ASSERT_FALSE(o.tones.empty());
    EXPECT_GE(o.tones[0].start_ms, start_ms + 1500);
    EXPECT_LE(o.tones[0].start_ms, start_ms + 1505);
    EXPECT_EQ(o.tones[0].freq, 150u * unsigned(o.before.pattern[0] + 1));
    EXPECT_STREQ(buffer, "0         0") << "turn 0 asks nothing and scores level 0";
}

TEST(ScoreLineTest, TheScoreLineOnTheScreen) {
    const struct {
        const char* name;
        int turn_playing, tries;  // the moment the line is read
        int miss_turn;            // a miss (then a continue) at the first step of this turn
        const char* text;
    } cases[] = {
        {"after turn 0", 1, 0, 0, "0         0"},
        {"after turn 1", 2, 0, 0, "1         0"},
        {"a miss at the first step of turn 1", 1, 1, 1, "0         1"},
        {"a miss at the first step of turn 3", 3, 1, 3, "2         1"},
        {"after turn 10", 11, 0, 0, "10         0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool missed = false;
        scenario sc;
        sc.when = Turn_Playing(c.turn_playing, c.tries);
        sc.observe_ms = 0;
        if (c.miss_turn != 0) sc.before = Miss_Once(c.miss_turn, 0, missed);
        const observed o = Play_Scenario(sc, data_dir);
        ASSERT_TRUE(o.acted);
        EXPECT_STREQ(buffer, c.text);
        Expect_Score_Line_On_Frame(c.text);
    }
}

TEST(MissTest, AContinuePlaysTheSameTurnAgainFromItsFirstStep) {
    bool missed = false;
    scenario sc;
    sc.before = Miss_Once(3, 1, missed);  // the second step of turn 3
    sc.when = Turn_Playing(3, 1);
    const observed o = Play_Scenario(sc, data_dir);
    ASSERT_TRUE(o.acted);

    // Before the replay: the buzz of the miss and the continue's tone.
    std::vector<vm_tone> before_replay;
    for (const vm_tone& t : vm_tones())
        if (t.start_ms < o.acted_ms && (t.freq == 80 || t.freq == 800)) before_replay.push_back(t);
    ASSERT_EQ(before_replay.size(), 2u);
    EXPECT_EQ(before_replay[0].freq, 80u);
    EXPECT_EQ(before_replay[0].length_ms, 1000u);
    EXPECT_EQ(before_replay[1].freq, 800u);

    ASSERT_GE(o.tones.size(), 3u);
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(o.tones[e].freq, 150u * unsigned(o.before.pattern[e] + 1)) << "step " << e;
    EXPECT_EQ(gloop, 1);
}

TEST(MissTest, TheThirdMissOfTheHalfEndsTheGame) {
    const struct {
        const char* name;
        int third_choice;   // the zone clicked after the third miss
        const char* score;  // the score line on the way out
    } cases[] = {
        {"continue", game_zone::go_on, "0         3"},
        {"give up", game_zone::give_up, "0         2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario sc;
        sc.when = [](const half_state&) { return false; };
        // Every answer of turn 1 is wrong; two continues, then the case's choice.
        sc.before = [&](const half_state& h) {
            if (Awaits_Answer(h)) return Wrong_Move(h);
            if (h.phase == half_phase::miss_choice && gloop == 2) return Click_Zone(c.third_choice);
            return Wait();
        };
        const observed o = Play_Scenario(sc, data_dir);
        EXPECT_EQ(o.left.run, Main_Menu);
        EXPECT_TRUE(Vector_Set_To("Blink_Random_Light", 0));
        EXPECT_STREQ(buffer, c.score);
        size_t buzzes = 0;
        for (const vm_tone& t : vm_tones()) buzzes += t.freq == 80 ? 1 : 0;
        EXPECT_EQ(buzzes, 3u);
        EXPECT_EQ(o.after.i, 1);
    }
}

TEST(MissTest, AGameLeftFromItsMissChoiceLeavesNoAnswerPendingForTheNext) {
    // The first game is left for the quit screen from the miss choice of turn 2, with the
    // wrong light still the decided answer; in the second the player never clicks.
    int game = 1;
    game_player p;
    p.in_half = [&](const half_state& h) {
        if (game == 2) return Wait();
        if (h.i == 2 && Awaits_Answer(h)) return Wrong_Move(h);
        if (h.phase == half_phase::miss_choice) return Click_Zone(game_zone::quit);
        return Perfect_Move(h);
    };
    Set_Up_Player_Machine(p, data_dir);
    uint64_t second_start = 0;
    next_screen left{};
    vm_run([&] {
        Start_Up();
        NUM_BLOX = 4;
        left = Play_Game();
        game = 2;
        second_start = vm_now_ms();
        vm_stop_at(second_start + 10000);
        Play_Game();
    });
    EXPECT_EQ(left.run, Quit);
    // Turn 1's one light, then nothing: the game waits for the player's first click.
    const std::vector<vm_tone> tones = Tones_From(second_start);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].freq, 150u * unsigned(p.seen.pattern[0] + 1));
    EXPECT_EQ(p.seen.phase, half_phase::answer);
    EXPECT_EQ(p.seen.k, 0);
    the_player = nullptr;
}

// The miss animation, read from the screen: the five frames of the sheet overlapping at
// 48 + 20 f, 67, only their top 18 rows; then the erase, which puts the area saved under the
// last frame back at each of the five places.
TEST(MissTest, TheMissAnimationOnTheScreen) {
    bool missed = false;
    scenario hold;
    hold.before = Miss_Once(1, 0, missed);
    // Well into the 15-tick hold: 1 s of buzz, five frames of at most 2 ticks, then 600 ms.
    hold.when = [](const half_state& h) {
        const auto& tones = vm_tones();
        return h.phase == half_phase::other && !tones.empty() && tones.back().freq == 80 &&
               vm_now_ms() >= tones.back().start_ms + 1000 + 5 * 110 + 150;
    };
    hold.observe_ms = 0;
    Play_Scenario(hold, data_dir);
    const std::vector<unsigned char> shown(vm_frame(), vm_frame() + 64000);

    missed = false;
    scenario after = hold;
    after.before = Miss_Once(1, 0, missed);
    after.when = [](const half_state& h) { return h.phase == half_phase::miss_choice; };
    Play_Scenario(after, data_dir);
    const std::vector<unsigned char> erased(vm_frame(), vm_frame() + 64000);

    const std::vector<unsigned char> sheet = Picture_Pixels("continue.pcx");
    const std::vector<unsigned char> game = Picture_Pixels("tqbkgd.pcx");
    auto cell = [&](int f, int r, int c) { return sheet[(1 + r) * 320 + 25 * f + 1 + c]; };

    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const int fx = 48 + 20 * f;
        // Columns 20 to 23 of a frame lie under the next one.
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < (f < 4 ? 20 : 24); ++c)
                if (cell(f, r, c) != 0) {
                    ASSERT_EQ(shown[(67 + r) * 320 + fx + c], cell(f, r, c));
                }
        for (int r = 18; r < 24; ++r)
            for (int c = 0; c < 24; ++c)
                ASSERT_EQ(shown[(67 + r) * 320 + fx + c], game[(67 + r) * 320 + fx + c])
                    << "rows 18 to 23 of a frame are never drawn";
    }

    // What was saved under the last frame: the picture, with the edge of frame 3 over it.
    auto saved = [&](int r, int c) {
        const int fx3 = 48 + 20 * 3;
        const int dx = 128 + c - fx3;
        if (dx < 24 && cell(3, r, dx) != 0) return cell(3, r, dx);
        return game[(67 + r) * 320 + 128 + c];
    };
    for (int f = 0; f < 5; ++f)
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < (f < 4 ? 20 : 24); ++c)
                ASSERT_EQ(erased[(67 + r) * 320 + 48 + 20 * f + c], saved(r, c))
                    << "place " << f << ", row " << r << ", column " << c;
}

// ---- The winner screen, entered directly -------------------------------------------------------

TEST(WinnerTest, AClickOrAnyKeyButBMAndQLeadsToTheMainMenu) {
    const struct {
        const char* name;
        char key;  // 0: a left click
        next_screen expected;
        bool blinker;  // put back on the tick on the way
    } cases[] = {
        {"a click", 0, {Main_Menu}, true},
        {"a key", 'x', {Main_Menu}, true},
        {"Q", 'q', {Quit}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game_player p;
        p.in_half = [](const half_state&) { return Wait(); };
        Set_Up_Player_Machine(p, data_dir);
        constexpr uint64_t input_ms = 5000;  // the melt is over
        if (c.key == 0) {
            vm_click_at(input_ms, 600, 190);
        } else {
            vm_key_at(input_ms, 0x10, uint8_t(c.key));
        }
        next_screen left{};
        Run_On_Machine([&] {
            Start_Up();
            dos_setvect(0x1C, Old_ISR);  // as either half leaves the tick
            left = Winner();
        });
        EXPECT_EQ(left.run, c.expected.run);
        ASSERT_EQ(Opens_Of("winnersw.pcx"), 1);
        // Nothing blinks while the winner picture waits: the tick keeps its handler.
        const auto& changes = vm_vector_changes();
        EXPECT_EQ(Vector_Set_To("Blink_Random_Light", input_ms), c.blinker);
        for (const vm_vector_change& v : changes)
            if (v.ms > 1000 && v.ms < input_ms) ADD_FAILURE() << "vector changed at " << v.ms;
        for (const vm_palette_write& w : vm_palette_writes())
            if (w.ms > 3000 && w.ms < input_ms) ADD_FAILURE() << "register " << w.reg << " written";
        const std::vector<unsigned char> winner = Picture_Pixels("winnersw.pcx");
        EXPECT_TRUE(std::equal(winner.begin(), winner.end(), vm_frame()));
        the_player = nullptr;
    }
}

TEST(WinnerTest, MSwitchesTheSoundAndTheWinnerPictureStaysBLeaves) {
    game_player p;
    p.in_half = [](const half_state&) { return Wait(); };
    Set_Up_Player_Machine(p, data_dir);
    vm_key_at(5000, 0x32, 'm');
    vm_key_at(6000, 0x30, 'b');
    const vm_outcome outcome = vm_run([] {
        Start_Up();
        dos_setvect(0x1C, Old_ISR);
        Winner();
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.end_ms, 6001u);
    EXPECT_EQ(SOUND_ON, 0);
    EXPECT_EQ(quiet, 1);
    the_player = nullptr;
}

}  // namespace
