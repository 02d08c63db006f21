// The painter's table of places mirrors the game's own: the hot zones as start-up fills them
// and the lights' colours.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "art/layout.h"
#include "base/state.h"
#include "shell/hot_zones.h"
#include "shell/program.h"

namespace {

TEST(ArtLayout, ZoneTablesAreTheGamesOwn) {
    // The reset comes first, so that the tables compared hold what Fill_Hot_Zones puts there and
    // nothing from an earlier test.
    Reset_Program_State();
    Fill_Hot_Zones();
    const std::map<std::string_view, const screen*> game = {
        {"main_menu_screen", &main_menu_screen},   {"new_game_screen", &new_game_screen},
        {"options_screen", &options_screen},       {"fame_screen", &fame_screen},
        {"sound_screen", &sound_screen},           {"mainquit_screen", &mainquit_screen},
        {"gameA_play_screen", &gameA_play_screen},
    };
    // Equal counts catch a screen the painter lacks; at() below throws for a name the game lacks.
    ASSERT_EQ(game.size(), zone_tables.size());
    for (const zone_table& t : zone_tables) {
        const screen* s = game.at(t.name);
        // Stops the test before a differing count could lead the loop past the zones in use.
        ASSERT_EQ(s->num_buttons, static_cast<int>(t.zones.size())) << t.name;
        for (size_t i = 0; i < t.zones.size(); ++i) {
            const button& b = s->screen_button[i];
            // The extra parentheses keep the macro from taking the commas inside the braces as
            // argument separators.
            EXPECT_EQ((Rect{b.xo, b.yo, b.xf, b.yf}), t.zones[i]) << t.name << " zone " << i;
        }
    }
}

TEST(ArtLayout, LightColoursAreTheGamesOwn) {
    Reset_Program_State();
    Fill_Color_Buttons();
    for (int n = 0; n < light_count_max; ++n) {
        // Columns 0, 1 and 2 of both tables are red, green and blue.
        const RGB_color& c = Color_Button[n];
        EXPECT_EQ(c.red_off, light_unlit[n][0]) << n;
        EXPECT_EQ(c.green_off, light_unlit[n][1]) << n;
        EXPECT_EQ(c.blue_off, light_unlit[n][2]) << n;
        EXPECT_EQ(c.red_on, light_lit[n][0]) << n;
        EXPECT_EQ(c.green_on, light_lit[n][1]) << n;
        EXPECT_EQ(c.blue_on, light_lit[n][2]) << n;
    }
}

}  // namespace
