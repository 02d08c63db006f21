// The hot zones of every screen and the test that finds the zone under the pointer.
#include "shell/hot_zones.h"

#include <initializer_list>

#include "base/state.h"

int8_t Check_Buttons(screen_ptr temp) {
    for (int8_t index = 0; index < temp->num_buttons; ++index) {
        const button& zone = temp->screen_button[index];
        if (zone.xo <= x && x < zone.xf && zone.yo <= y && y < zone.yf) return index;
    }
    // A miss is the count itself: one past the last zone, and 0 on an empty table.
    return temp->num_buttons;
}

namespace {

// Puts the zones into a table, then its count.
void Fill_Zones(screen& table, std::initializer_list<button> zones) {
    int8_t count = 0;
    for (const button& zone : zones) table.screen_button[count++] = zone;
    table.num_buttons = count;
}

}  // namespace

void Fill_Hot_Zones() {
    // The main menu's six choices, one column of rows.
    Fill_Zones(main_menu_screen, {
                                     {104, 78, 214, 91, 0},    // new game
                                     {104, 95, 214, 107, 0},   // instructions
                                     {104, 111, 214, 123, 0},  // options
                                     {104, 127, 214, 140, 0},  // information pages
                                     {104, 144, 214, 157, 0},  // hall of fame
                                     {104, 161, 214, 172, 0},  // quit screen
                                 });

    // The difficulty screen: the four board sizes and the way back. The rows touch, so a
    // boundary row belongs to the lower zone.
    Fill_Zones(new_game_screen, {
                                    {103, 44, 216, 70, 0},  // four lights: the game
                                    {103, 70, 216, 96, 0},  // larger boards: the notice
                                    {103, 96, 216, 122, 0},
                                    {103, 122, 216, 148, 0},
                                    {103, 148, 216, 174, 0},  // back to the main menu
                                });

    // The options screen, also tested by the normal and advanced pages. Row 108 is in no zone.
    Fill_Zones(options_screen, {
                                   {103, 44, 216, 76, 0},    // normal play (pages: back)
                                   {103, 76, 216, 108, 0},   // advanced play
                                   {103, 109, 216, 141, 0},  // the sound screen
                                   {103, 141, 216, 173, 0},  // back to the main menu
                               });

    // The hall of fame's title; the hall-of-fame screen itself tests high_scores_screen.
    Fill_Zones(fame_screen, {{11, 8, 83, 19, 0}});

    Fill_Zones(sound_screen, {
                                 {137, 99, 181, 113, 0},   // sound on
                                 {137, 123, 181, 137, 0},  // sound off
                             });

    Fill_Zones(mainquit_screen, {
                                    {138, 91, 181, 103, 0},   // leave the program
                                    {138, 124, 181, 136, 0},  // back to the main menu
                                });

    // The game screen: the four lights (the top left one ends at x 114, the one below it at
    // 115), the side panel, and the two buttons at the bottom.
    Fill_Zones(gameA_play_screen, {
                                      {54, 10, 114, 62, 0},    // light, top left
                                      {146, 10, 207, 62, 0},   // light, top right
                                      {54, 93, 115, 145, 0},   // light, bottom left
                                      {146, 93, 207, 145, 0},  // light, bottom right
                                      {267, 12, 311, 31, 0},   // side panel
                                      {267, 39, 311, 58, 0},
                                      {267, 66, 311, 85, 0},
                                      {267, 93, 311, 112, 0},
                                      {267, 114, 311, 139, 0},
                                      {267, 147, 311, 165, 0},
                                      {267, 173, 311, 191, 0},
                                      {166, 169, 200, 188, 0},  // bottom button, left
                                      {209, 169, 243, 188, 0},  // bottom button, right
                                  });

    // winner_screen and high_scores_screen stay empty: every click there is their one choice, 0.
}
