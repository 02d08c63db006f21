// Hit testing on the zone tables as start-up fills them.
#include "shell/hot_zones.h"

#include <gtest/gtest.h>

#include "base/state.h"

namespace {

// Checks which zone Check_Buttons finds for a point and whether the zone tables are filled
// consistently. The point goes in through the globals x and y, the table through the argument. The
// answer is the index of the first entry that holds the point, or the table's num_buttons when
// none does. The tests run either on the tables the fixture has just filled or on a small local
// table built to show one rule.
struct hit_case {
    const char* what;
    screen* table;
    int16_t x, y;  // x already halved, as the screens pass it
    // A miss is written as the table's count, so 6 for the six-zone main menu. For an empty table
    // that makes 0 a miss, not a hit on a first zone.
    int8_t zone;
};

class HotZones : public ::testing::Test {
  protected:
    // The tables and the pointer are globals that outlive a fixture object, so each test starts by
    // setting them up again.
    void SetUp() override {
        Reset_Program_State();
        Fill_Hot_Zones();
    }
};

TEST_F(HotZones, PointsFindTheFirstZoneThatHoldsThem) {
    // The rows probe both sides of the edges: xo and yo belong to a zone, xf and yf do not.
    // Integer halving puts two driver columns on one: 427 / 2 is 213, still inside the menu's zone
    // 0, while 428 / 2 is 214, its xf, and misses.
    const hit_case cases[] = {
        {"menu: top-left corner is inside", &main_menu_screen, 104, 78, 0},
        {"menu: driver x 208 halves to the first column", &main_menu_screen, 208 / 2, 80, 0},
        {"menu: driver x 427 halves to the last column", &main_menu_screen, 427 / 2, 80, 0},
        {"menu: driver x 428 halves to xf, a miss", &main_menu_screen, 428 / 2, 80, 6},
        {"menu: yf is outside zone 0, between rows", &main_menu_screen, 150, 91, 6},
        {"menu: last zone", &main_menu_screen, 213, 171, 5},
        {"menu: left of the zones", &main_menu_screen, 103, 100, 6},
        {"menu: driver x 639 halves to 319, beside everything", &main_menu_screen, 639 / 2, 100, 6},
        {"difficulty: shared edge y 70 is the lower zone", &new_game_screen, 150, 70, 1},
        {"difficulty: y 69 is still zone 0", &new_game_screen, 150, 69, 0},
        {"difficulty: last row of the way back", &new_game_screen, 215, 173, 4},
        {"difficulty: below the last zone", &new_game_screen, 150, 174, 5},
        {"options: row 108 belongs to no zone", &options_screen, 103, 108, 4},
        {"options: row 107 is advanced play", &options_screen, 215, 107, 1},
        {"options: row 109 is the sound screen", &options_screen, 103, 109, 2},
        {"options: back to the menu", &options_screen, 150, 172, 3},
        {"fame: its one zone", &fame_screen, 11, 8, 0},
        {"fame: at xf", &fame_screen, 83, 10, 1},
        {"sound: on", &sound_screen, 137, 99, 0},
        {"sound: off", &sound_screen, 180, 136, 1},
        {"sound: between the two", &sound_screen, 150, 118, 2},
        {"quit: leave", &mainquit_screen, 138, 91, 0},
        {"quit: back", &mainquit_screen, 180, 135, 1},
        {"quit: beside", &mainquit_screen, 181, 91, 2},
        {"game: top-left light ends at x 114", &gameA_play_screen, 114, 30, 13},
        {"game: bottom-left light reaches x 114", &gameA_play_screen, 114, 100, 2},
        {"game: top-right light", &gameA_play_screen, 146, 10, 1},
        {"game: bottom-right light, last pixel", &gameA_play_screen, 206, 144, 3},
        {"game: first side-panel zone", &gameA_play_screen, 267, 12, 4},
        {"game: last side-panel zone", &gameA_play_screen, 310, 190, 10},
        {"game: bottom button, left", &gameA_play_screen, 166, 169, 11},
        {"game: bottom button, right", &gameA_play_screen, 242, 187, 12},
        {"game: between the bottom buttons", &gameA_play_screen, 205, 175, 13},
        {"winner: empty table, any point is 0", &winner_screen, 160, 100, 0},
        {"hall of fame: empty table, any point is 0", &high_scores_screen, 0, 0, 0},
    };
    for (const hit_case& c : cases) {
        x = c.x;
        y = c.y;
        EXPECT_EQ(Check_Buttons(c.table), c.zone) << c.what;
        // Fails if the lookup halves or otherwise changes x in place.
        EXPECT_EQ(x, c.x) << c.what << ": the pointer is only read";
    }
}

TEST_F(HotZones, EdgesAreComparedAsSignedNumbers) {
    // A table whose zone starts left of the screen: negative coordinates must compare below
    // positive ones, not wrap round to large unsigned values.
    screen table = {};
    table.num_buttons = 1;
    // Holds -10 to 9 on both axes. Read as unsigned 16-bit numbers, -10 would become 65526, above
    // the far edge of 10, and no point could hit.
    table.screen_button[0] = {-10, -10, 10, 10, 0};
    const struct {
        int16_t x, y;
        int8_t zone;
    } cases[] = {{-10, -10, 0}, {0, 0, 0}, {9, 9, 0}, {-11, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    for (const auto& c : cases) {
        x = c.x;
        y = c.y;
        EXPECT_EQ(Check_Buttons(&table), c.zone) << c.x << "," << c.y;
    }
}

TEST_F(HotZones, OverlappingZonesGoToTheFirstInTableOrder) {
    screen table = {};
    table.num_buttons = 2;
    table.screen_button[0] = {0, 0, 100, 100, 0};
    table.screen_button[1] = {50, 50, 150, 150, 0};
    x = 60;
    y = 60;
    EXPECT_EQ(Check_Buttons(&table), 0);
    // y stays 60, so the point has left the first zone, whose xf is 100, but is still in the
    // second.
    x = 120;
    EXPECT_EQ(Check_Buttons(&table), 1);
}

TEST_F(HotZones, TablesHoldTheirCountsAndUnusedEntriesStayZero) {
    const struct {
        screen* table;
        int8_t count;
    } tables[] = {{&main_menu_screen, 6},   {&new_game_screen, 5}, {&options_screen, 4},
                  {&fame_screen, 1},        {&sound_screen, 2},    {&mainquit_screen, 2},
                  {&gameA_play_screen, 13}, {&winner_screen, 0},   {&high_scores_screen, 0}};
    for (const auto& t : tables) {
        EXPECT_EQ(t.table->num_buttons, t.count);
        EXPECT_EQ(t.table->status, 0);
        // Runs past num_buttons on purpose, so that stray values in unused entries are found.
        for (int i = 0; i < 21; ++i) {
            const button& b = t.table->screen_button[i];
            EXPECT_EQ(b.status, 0);
            if (i >= t.count) {
                // The OR is zero only if all four edges are, since a set bit in one of them,
                // negative or not, survives.
                EXPECT_EQ(b.xo | b.yo | b.xf | b.yf, 0)
                    << "entry " << i << " of a table of " << int(t.count);
            } else {
                // Strictly less, because the far edges are exclusive: equal edges would leave a
                // zone no point can hit.
                EXPECT_LT(b.xo, b.xf);
                EXPECT_LT(b.yo, b.yf);
            }
        }
    }
}

}  // namespace
