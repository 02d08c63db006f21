// Whole games: perfect games to the winner screen in normal play (carrying on at the half-game
// point, or through the second half) and in advanced play, continues across the half-game
// point, misses in the second half, and every way out of the game followed by another game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/pcx.h"
#include "tests/game_player.h"
#include "tests/machine_fixture.h"

namespace {

constexpr const char* data_dir = LIGHTRECALL_BUILD_DIR "/data";

// The lights the tones name, in order (panel tones and the buzz left out).
std::vector<int> Light_Tones() {
    std::vector<int> lights;
    for (const vm_tone& t : vm_tones())
        if (Is_Light_Tone(t)) lights.push_back(int(t.freq / 150) - 1);
    return lights;
}

// What a half's turns from..to sound: each turn's sequence played `playings` times, then
// repeated by the player.
void Append_Turns(std::vector<int>& lights, const int8_t* pattern, int from, int to,
                  int playings = 1) {
    for (int turn = from; turn <= to; ++turn)
        for (int round = 0; round < playings + 1; ++round)
            for (int e = 0; e < turn; ++e) lights.push_back(pattern[e]);
}

// A player that remembers each half's pattern and what the score line held at chosen moments.
struct game_record {
    half_state first{}, second{};
    bool seen_second = false;
    std::vector<std::string> lines;  // buffer when asked
};

std::function<player_move(const half_state&)> Remembering(
    game_record& r, std::function<player_move(const half_state&)> play = Perfect_Move) {
    return [&r, play](const half_state& h) {
        if (h.half == game_half::first) {
            r.first = h;
        } else {
            r.seen_second = true;
            r.second = h;
        }
        return play(h);
    };
}

observed Play(const scenario& sc) { return Play_Scenario(sc, data_dir); }

scenario Whole_Game(std::function<player_move(const half_state&)> before, int16_t adv = 0) {
    scenario sc;
    sc.when = [](const half_state&) { return false; };
    sc.before = std::move(before);
    sc.adv = adv;
    sc.outside = Leave_Winner_By_Click;
    return sc;
}

void Expect_Left_Winner_For_The_Main_Menu(const observed& o) {
    EXPECT_FALSE(o.outcome.stopped);
    EXPECT_FALSE(o.outcome.exited);
    EXPECT_EQ(o.left.run, Main_Menu);
    ASSERT_EQ(Opens_Of("winnersw.pcx"), 1);
    EXPECT_STREQ(buffer, "64         0") << "level 64 as the winner picture melts in";
    // From the game's start to the click on the winner screen nothing blinks.
    const auto& changes = vm_vector_changes();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back().handler, "Blink_Random_Light");
    EXPECT_GT(changes.back().ms, vm_file_opens().back().ms);
    // The player's handler is found in place at start-up, the blinker goes in, and each half
    // puts the player's handler back.
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[1].handler, "Blink_Random_Light");
    for (size_t n = 2; n + 1 < changes.size(); ++n) EXPECT_EQ(changes[n].handler, "player");
}

TEST(WholeGameTest, APerfectNormalGameCarriesOnPastTheHalfGamePictureToTheWinner) {
    game_record r;
    const observed o = Play(Whole_Game(Remembering(r)));
    Expect_Left_Winner_For_The_Main_Menu(o);
    EXPECT_FALSE(r.seen_second);
    EXPECT_EQ(Opens_Of("halfgame.pcx"), 1);
    EXPECT_EQ(Opens_Of("tqbkgd.pcx"), 2) << "the game picture again after the half-game picture";

    // Turns 1 to 64 of the one pattern, each played and repeated.
    std::vector<int> expected;
    Append_Turns(expected, r.first.pattern, 1, 64);
    EXPECT_EQ(Light_Tones(), expected);
    EXPECT_EQ(vm_tones().size(), expected.size() + 1) << "and GO ON's tone";
}

TEST(WholeGameTest, APerfectGameThroughTheSecondHalfToTheWinner) {
    game_record r;
    int settings_changed = 0;
    std::vector<unsigned char> opening;  // the screen as the second half starts
    const observed o = Play(Whole_Game(Remembering(r, [&](const half_state& h) {
        // Speed and repeat set in the first half do not carry into the second.
        if (h.i == 1 && Awaits_Answer(h) && settings_changed < 2) {
            return Click_Zone(settings_changed++ == 0 ? game_zone::speed : game_zone::repeat, 90);
        }
        if (h.phase == half_phase::half_game_choice) return Click_Zone(game_zone::second_half);
        // 150 ms into the merge: rows 0 to 29 and 170 to 199 have closed in.
        if (h.half == game_half::second && opening.empty() &&
            vm_now_ms() >= vm_file_opens().back().ms + 150)
            opening.assign(vm_frame(), vm_frame() + 64000);
        if (h.half == game_half::second && h.phase == half_phase::playback && h.i == 1 &&
            r.lines.empty())
            r.lines.push_back(buffer);
        return Perfect_Move(h);
    })));
    Expect_Left_Winner_For_The_Main_Menu(o);
    ASSERT_TRUE(r.seen_second);
    EXPECT_EQ(Opens_Of("halfgame.pcx"), 1);
    EXPECT_EQ(Opens_Of("continue.pcx"), 2);
    EXPECT_EQ(Opens_Of("hg2.pcx"), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], "32         0") << "after the second half's turn 0";

    // The first half played each turn twice from turn 2 on; the second half once again, with a
    // fresh pattern of 33 entries drawn from the clock when it started.
    std::vector<int> expected;
    Append_Turns(expected, r.first.pattern, 1, 1);
    Append_Turns(expected, r.first.pattern, 2, 32, 2);
    Append_Turns(expected, r.second.pattern, 1, 32);
    EXPECT_EQ(Light_Tones(), expected);
    EXPECT_EQ(r.second.max_time, 5);
    EXPECT_EQ(r.second.REPEAT, 0);
    const long seconds = 700000000 + long(vm_file_opens()[5].ms / 1000);
    ASSERT_EQ(vm_file_opens()[5].name, "tqbkgd.pcx");
    dos_srand(unsigned(seconds) & 0xFFFFU);
    for (int e = 0; e < 33; ++e) EXPECT_EQ(r.second.pattern[e], 4 * dos_rand() / 32768) << e;
    for (int e = 33; e < 65; ++e) EXPECT_EQ(r.second.pattern[e], 0) << e;

    // The second half opens with the clean game picture closing in from the top and bottom
    // edges: the first half's score line is gone while the second-half animation, the five hg2
    // frames side by side from (59, 65), their top 18 rows, still stands in the middle.
    ASSERT_FALSE(opening.empty());
    for (int row = 182; row < 190; ++row)
        for (int col = 67; col < 67 + 12 * 8; ++col)
            ASSERT_EQ(opening[row * 320 + col], 18) << "score line at " << col << ", " << row;
    std::vector<unsigned char> sheet(64000);
    vm_run([&] {
        pcx_picture picture{};
        PCX_Init(&picture);
        PCX_Load("hg2.pcx", &picture, 0);
        std::copy(picture.buffer, picture.buffer + 64000, sheet.begin());
        PCX_Delete(&picture);
    });
    int drawn = 0;
    for (int f = 0; f < 5; ++f)
        for (int row = 0; row < 18; ++row)
            for (int c = 0; c < 24; ++c) {
                const unsigned char px = sheet[(1 + row) * 320 + 25 * f + 1 + c];
                if (px == 0) continue;
                ++drawn;
                ASSERT_EQ(opening[(65 + row) * 320 + 59 + 24 * f + c], px)
                    << "frame " << f << ", row " << row << ", column " << c;
            }
    EXPECT_GT(drawn, 0);
}

TEST(WholeGameTest, APerfectAdvancedGameStartsTheContinuesAfreshAt32) {
    game_record r;
    // Two continues before the half-game point and two after it.
    const int miss_turns[] = {5, 10, 40, 50};
    int misses = 0;
    const observed o = Play(Whole_Game(
        Remembering(r,
                    [&](const half_state& h) {
                        if (h.i == 33 && h.phase == half_phase::playback && r.lines.empty())
                            r.lines.push_back(buffer);
                        if (misses < 4 && h.i == miss_turns[misses] && Awaits_Answer(h)) {
                            ++misses;
                            return Wrong_Move(h);
                        }
                        return Perfect_Move(h);
                    }),
        /*adv=*/1));
    EXPECT_EQ(misses, 4);
    EXPECT_EQ(o.left.run, Main_Menu);
    EXPECT_EQ(Opens_Of("halfgame.pcx"), 0) << "no half-game picture in advanced play";
    EXPECT_EQ(Opens_Of("winnersw.pcx"), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], "32         0");
    EXPECT_STREQ(buffer, "64         2");
    EXPECT_FALSE(r.seen_second);
}

TEST(WholeGameTest, ContinuesUsedBeforeGoOnStillCountAfterIt) {
    game_record r;
    int misses = 0;
    scenario sc = Whole_Game(Remembering(r, [&](const half_state& h) {
        if (h.phase == half_phase::half_game_picture && r.lines.empty()) r.lines.push_back(buffer);
        if (h.i == 33 && h.phase == half_phase::playback && r.lines.size() == 1)
            r.lines.push_back(buffer);
        // Misses in turns 3 and 4, then in turn 33.
        const bool miss_turn =
            (h.i == 3 && misses == 0) || (h.i == 4 && misses == 1) || (h.i == 33 && misses == 2);
        if (miss_turn && Awaits_Answer(h)) {
            ++misses;
            return Wrong_Move(h);
        }
        return Perfect_Move(h);
    }));
    const observed o = Play(sc);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], "          2") << "the half-game picture shows the continues used";
    EXPECT_EQ(r.lines[1], "32         0") << "GO ON shows 0 continues";
    EXPECT_EQ(misses, 3);
    EXPECT_EQ(o.left.run, Main_Menu) << "the third continue of the half ended the game";
    EXPECT_EQ(Opens_Of("winnersw.pcx"), 0);
    EXPECT_STREQ(buffer, "32         3");
    EXPECT_EQ(gloop, 3);
}

// ---- Misses in the second half ----------------------------------------------------------------

TEST(WholeGameMissTest, TheThirdMissOfTheSecondHalfEndsTheGameWithNoContinuesShown) {
    const struct {
        const char* name;
        int third_choice;
        const char* score;
    } cases[] = {
        {"continue", game_zone::go_on, "32         0"},
        {"give up", game_zone::give_up, "32         2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game_record r;
        std::vector<unsigned char> animation;  // the screen during the first miss's hold
        const observed o = Play(Whole_Game(Remembering(r, [&](const half_state& h) {
            if (h.phase == half_phase::half_game_choice) return Click_Zone(game_zone::second_half);
            if (h.half != game_half::second) return Perfect_Move(h);
            if (h.i == 1 && h.phase == half_phase::playback && h.tries == 1 && r.lines.empty())
                r.lines.push_back(buffer);
            const auto& tones = vm_tones();
            if (animation.empty() && h.phase == half_phase::other && tones.back().freq == 80 &&
                vm_now_ms() >= tones.back().start_ms + 1000 + 5 * 110 + 150)
                animation.assign(vm_frame(), vm_frame() + 64000);
            if (Awaits_Answer(h)) return Wrong_Move(h);
            if (h.phase == half_phase::miss_choice && gloop_2 == 2)
                return Click_Zone(c.third_choice);
            return Perfect_Move(h);
        })));
        EXPECT_EQ(o.left.run, Main_Menu);
        EXPECT_STREQ(buffer, c.score);
        EXPECT_EQ(r.second.i, 1);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0], "32         1") << "a miss in turn 1 shows level 32";

        // The second half's miss animation stands 8 pixels further left: from x 40.
        ASSERT_FALSE(animation.empty());
        std::vector<unsigned char> sheet(64000);
        vm_run([&] {
            pcx_picture picture{};
            PCX_Init(&picture);
            PCX_Load("continue.pcx", &picture, 0);
            std::copy(picture.buffer, picture.buffer + 64000, sheet.begin());
            PCX_Delete(&picture);
        });
        for (int f = 0; f < 5; ++f)
            for (int row = 0; row < 18; ++row)
                for (int col = 0; col < (f < 4 ? 20 : 24); ++col) {
                    const unsigned char px = sheet[(1 + row) * 320 + 25 * f + 1 + col];
                    if (px != 0) {
                        ASSERT_EQ(animation[(67 + row) * 320 + 40 + 20 * f + col], px);
                    }
                }
    }
}

// ---- Every way out, then another game --------------------------------------------------------

struct way_out {
    std::string name;
    bool second_half;  // the way out is taken in the second half (2ND at the half-game point)
    std::function<player_move(const half_state&)> leave;  // Wait until the moment
    bool exits = false;                                   // the boss exit
};

player_move At_Turn_2(const half_state& h, half_phase phase, player_move m) {
    if (h.i != 2 || h.phase != phase) return Wait();
    if (phase == half_phase::answer && !Awaits_Answer(h)) return Wait();
    return m;
}

player_move Miss_Then(const half_state& h, player_move m) {
    if (h.i == 2 && Awaits_Answer(h)) return Wrong_Move(h);
    if (h.phase == half_phase::miss_choice) return m;
    return Wait();
}

std::vector<way_out> Ways_Out() {
    using P = half_phase;
    std::vector<way_out> ways;
    for (bool second : {false, true}) {
        const std::string half = second ? "second_" : "first_";
        ways.push_back({half + "menu_in_playback", second, [](const half_state& h) {
                            return At_Turn_2(h, P::playback, Click_Zone(game_zone::menu));
                        }});
        ways.push_back({half + "menu_in_answer", second, [](const half_state& h) {
                            return At_Turn_2(h, P::answer, Click_Zone(game_zone::give_up));
                        }});
        ways.push_back({half + "key_Q_in_answer", second, [](const half_state& h) {
                            return At_Turn_2(h, P::answer, Press_Key('q'));
                        }});
        ways.push_back({half + "quit_in_miss_choice", second, [](const half_state& h) {
                            return Miss_Then(h, Click_Zone(game_zone::quit));
                        }});
        ways.push_back({half + "give_up", second, [](const half_state& h) {
                            return Miss_Then(h, Click_Zone(game_zone::menu));
                        }});
        ways.push_back({half + "third_continue", second, [](const half_state& h) {
                            if (h.i == 2 && Awaits_Answer(h)) return Wrong_Move(h);
                            return Wait();
                        }});
        ways.push_back({half + "boss_in_playback", second,
                        [](const half_state& h) {
                            return At_Turn_2(h, P::playback, Click_Zone(game_zone::boss));
                        },
                        true});
        ways.push_back({half + "key_B_in_miss_choice", second,
                        [](const half_state& h) { return Miss_Then(h, Press_Key('b')); }, true});
        ways.push_back({half + "winner", second, [](const half_state&) { return Wait(); }});
    }
    ways.push_back({"menu_in_half_game_choice", false, [](const half_state& h) {
                        if (h.phase != P::half_game_choice) return Wait();
                        return Click_Zone(game_zone::give_up);
                    }});
    ways.push_back({"boss_in_half_game_choice", false,
                    [](const half_state& h) {
                        if (h.phase != P::half_game_choice) return Wait();
                        return Click_Zone(game_zone::boss);
                    },
                    true});
    return ways;
}

class WholeGameWayOutTest : public ::testing::TestWithParam<way_out> {};

TEST_P(WholeGameWayOutTest, LeavingTheGameThenPlayingAgainHoldsNoMoreBlocks) {
    const way_out& w = GetParam();
    game_player p;
    p.in_half = [&](const half_state& h) {
        const bool in_its_half = (h.half == game_half::second) == w.second_half;
        if (in_its_half) {
            const player_move m = w.leave(h);
            if (m.kind != player_move::wait) return m;
        }
        if (h.phase == half_phase::half_game_choice && w.second_half)
            return Click_Zone(game_zone::second_half);
        return Perfect_Move(h);
    };
    p.outside = Leave_Winner_By_Click;
    Set_Up_Player_Machine(p, data_dir);

    unsigned before = 0;
    std::vector<unsigned> after;
    std::vector<next_screen> left;
    auto play_once = [&] {
        left.push_back(Play_Game());
        after.push_back(vm_blocks_held());
    };
    vm_outcome outcome = vm_run([&] {
        Start_Up();
        NUM_BLOX = 4;
        before = vm_blocks_held();
        play_once();
        play_once();
    });
    if (w.exits) {
        // The boss exit ends the run; the next game is another run on the same machine.
        ASSERT_TRUE(outcome.exited);
        after.push_back(vm_blocks_held());
        outcome = vm_run([&] { Play_Game(); });
        ASSERT_TRUE(outcome.exited);
        after.push_back(vm_blocks_held());
    } else {
        ASSERT_FALSE(outcome.stopped);
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0].run, left[1].run);
        EXPECT_TRUE(left[0].run == Main_Menu || left[0].run == Quit);
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_GT(before, 0u) << "the double buffer";
    EXPECT_EQ(after[0], before) << "after the first game";
    EXPECT_EQ(after[1], before) << "after the second game";
    EXPECT_EQ(vm_stray_frees(), 0u);
    the_player = nullptr;
}

void PrintTo(const way_out& w, std::ostream* os) { *os << w.name; }

INSTANTIATE_TEST_SUITE_P(EveryWay, WholeGameWayOutTest, testing::ValuesIn(Ways_Out()),
                         [](const testing::TestParamInfo<way_out>& info) {
                             return info.param.name;
                         });

}  // namespace
