// The play panel: the table of actions by zone and phase, the actions, and the keys.
#include "game/panel.h"

#include <cstdint>
#include <iterator>

#include "base/state.h"
#include "game/pause.h"
#include "game/score_line.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "shell/program.h"
#include "shell/screen_kit.h"

namespace {

enum class panel_action : uint8_t {
    nothing,
    answer,          // the light of the zone is the player's answer
    speed,           // 900 Hz; max_time 5 <-> 14
    repeat,          // 1000 Hz and 100 ms; REPEAT 0 <-> 1
    main_menu,       // leave for the main menu
    give_up,         // the game is over
    continue_tone,   // 800 Hz, nothing else
    continue_game,   // 800 Hz; the turn is played again, or the third continue ends the game
    carry_on,        // 800 Hz; the first half goes on with turn 33
    quit,            // leave for the quit screen
    boss,            // leave the program at once
    pause,           // Pause, no tone
    tone_and_pause,  // 600 Hz, then Pause
    second_tone,     // 500 Hz, nothing else
    second_half,     // 500 Hz, the animation, then the second half
};

using enum panel_action;

// By zone of gameA_play_screen (13: no zone), then by phase: playback, answer, miss choice,
// half-game choice.
constexpr panel_action panel_table[14][panel_phases] = {
    {nothing, answer, nothing, nothing},                      // 0 light
    {nothing, answer, nothing, nothing},                      // 1 light
    {nothing, answer, nothing, nothing},                      // 2 light
    {nothing, answer, nothing, nothing},                      // 3 light
    {speed, speed, speed, speed},                             // 4 speed
    {repeat, repeat, repeat, repeat},                         // 5 repeat
    {main_menu, main_menu, give_up, main_menu},               // 6 menu
    {continue_tone, continue_tone, continue_game, carry_on},  // 7 continue
    {main_menu, main_menu, give_up, main_menu},               // 8 menu
    {quit, quit, quit, quit},                                 // 9 quit
    {boss, boss, boss, boss},                                 // 10 boss
    {pause, tone_and_pause, tone_and_pause, tone_and_pause},  // 11 pause
    {nothing, second_tone, second_tone, second_half},         // 12 second half
    {nothing, nothing, nothing, nothing},                     // no zone
};

constexpr uint16_t tone_ms = 100;
constexpr uint16_t speed_hz = 900;
constexpr uint16_t repeat_hz = 1000;
constexpr unsigned repeat_pause_ms = 100;
constexpr uint16_t continue_hz = 800;
constexpr uint16_t pause_hz = 600;
constexpr uint16_t second_half_hz = 500;

constexpr int8_t slow = 14;
constexpr int8_t fast = 5;
constexpr int8_t continues_allowed = 3;  // the third continue ends the game
// What the score line shows after the third continue: 3 in the first half, 0 in the second.
constexpr int8_t tries_at_game_over[] = {3, 0};

// The second-half animation: the five hg2 frames 24 pixels apart, then a short wait.
constexpr int16_t hg2_first_x = 59;
constexpr int16_t hg2_step_x = 24;
constexpr int16_t hg2_y = 65;
constexpr unsigned hg2_hold_ms = 15;

[[noreturn]] void Boss_Exit(half_state& h) {
    Leave_Half(h, {nullptr});
    Boss();
}

void Continue_Game(half_state& h) {
    Make_Sound(continue_hz, tone_ms);
    h.goof = 1;
    ++h.tries;
    int8_t& counter = Continue_Counter(h);
    ++counter;
    if (counter == continues_allowed) {
        h.game_goof = 1;
        h.tries = tries_at_game_over[h.half == game_half::first ? 0 : 1];
    }
}

void Act(half_state& h, panel_action action, int8_t zone) {
    switch (action) {
        case nothing:
            break;
        case answer:
            BUTTON_PRESSED = zone;
            break;
        case speed:
            Make_Sound(speed_hz, tone_ms);
            h.max_time = h.max_time == fast ? slow : fast;
            break;
        case repeat:
            Make_Sound(repeat_hz, tone_ms);
            delay(repeat_pause_ms);
            h.REPEAT = h.REPEAT == 0 ? 1 : 0;
            break;
        case main_menu:
            Leave_Half(h, {Main_Menu});
            break;
        case give_up:
            h.goof = 1;
            h.game_goof = 1;
            break;
        case continue_tone:
            Make_Sound(continue_hz, tone_ms);
            break;
        case continue_game:
            Continue_Game(h);
            break;
        case carry_on:
            Make_Sound(continue_hz, tone_ms);
            h.tries = 0;  // the continue counter keeps its count
            h.game32 = 1;
            Update_Score_Line(h.current, h.tries);
            break;
        case quit:
            Leave_Half(h, {Quit});
            break;
        case boss:
            Boss_Exit(h);
        case pause:
            Pause();
            break;
        case tone_and_pause:
            Make_Sound(pause_hz, tone_ms);
            Pause();
            break;
        case second_tone:
            Make_Sound(second_half_hz, tone_ms);
            break;
        case second_half:
            Make_Sound(second_half_hz, tone_ms);
            Second_Half_Animation();
            Leave_Half(h, {Second_Half});
            break;
    }
}

}  // namespace

void Panel_Mouse(half_state& h) {
    const int8_t zone = Poll_Click(gameA_play_screen);
    if (zone < 0 || zone >= int8_t(std::size(panel_table))) return;
    if (static_cast<int>(h.phase) >= panel_phases) return;  // not a phase the panel serves
    Act(h, panel_table[zone][static_cast<int>(h.phase)], zone);
}

void Panel_Keys(half_state& h) {
    if (h.phase == half_phase::half_game_choice) return;  // the keyboard is not read there
    const int key = Read_Key();
    if (key == 'B') Boss_Exit(h);
    if (Global_Key_Quits(key, q_key::quits)) Leave_Half(h, {Quit});
}

void Poll_Panel(half_state& h) {
    Panel_Mouse(h);
    if (!h.done) Panel_Keys(h);
}

void Second_Half_Animation() {
    Hide_Pointer();
    Draw_Sprite_Strip(hg2, hg2_first_x, hg2_step_x, hg2_y);
    delay(hg2_hold_ms);
    Show_Pointer();
}
