// One half of the memory game: its state, and the steps both halves play alike.
//
// A half is one record, made when the half starts and passed by reference to the steps and to
// the panel. The half's loops stop as soon as `done` is set; the half then returns `next`, the
// screen the player chose (or the end of the game led to), to the screen loop.
#pragma once

#include <cstdint>

#include "gfx/pcx.h"
#include "gfx/sprite.h"
#include "shell/screens.h"

enum class game_half : uint8_t { first, second };

// What the half is doing. The panel is polled in the first four phases (its table has a column
// for each); in the others the half waits for a key or runs a picture, a tone or an animation.
enum class half_phase : uint8_t {
    playback,           // the sequence of the turn is being shown
    answer,             // waiting for the player to click a light
    miss_choice,        // after a wrong light: continue or give up
    half_game_choice,   // first half, normal play, after the half-game picture
    half_game_picture,  // the half-game picture, waiting for a key
    other,              // starting, a turn's end, an animation
};
inline constexpr int panel_phases = 4;

// The state of a half. The second half calls the turn counters i, j, k and l by its own names
// z, w, s and v.
struct half_state {
    game_half half = game_half::first;
    half_phase phase = half_phase::other;

    int8_t pattern[65] = {};  // the sequence: entry e is the light (0..3) of step e
    int8_t i = 0;             // the current turn: the number of steps it plays
    int8_t j = 0;             // the step being played
    // The step being answered; after the answer, the number of steps repeated correctly.
    int8_t k = 0;
    int8_t l = 0;          // how many times the turn's sequence has been played
    uint16_t now = 0;      // the tick count when the current playback step began
    uint8_t current = 0;   // the level, first number of the score line
    int8_t tries = 0;      // continues used, second number of the score line
    int8_t max_time = 5;   // playback speed in ticks: 5 or 14
    int8_t REPEAT = 0;     // 1: each turn's sequence is played twice
    int8_t goof = 0;       // 1 once the player answered the miss choice
    int8_t game_goof = 0;  // 1 when the game is over
    int8_t done = 0;       // 1 when the half is being left
    // First half: 0 while the half-game choice is open, 1 once the player carried on.
    int8_t game32 = 0;

    next_screen next = {nullptr};  // where the half goes once done
};

// The program-wide continue counter of the half: gloop in the first, gloop_2 in the second.
int8_t& Continue_Counter(const half_state& h);

// The start both halves share: the state's start values, GAME_PLAY, the continue counter, no
// answer pending, the random numbers seeded from the clock, and the system's handler back on
// the timer tick so that nothing blinks during play.
void Start_Half(half_state& h, game_half half);

// Cuts the five frames of a 24 x 18 sprite from the top row of sheet (its palette not loaded).
void Cut_Sprite(sprite_typ& s, const char* sheet);

// Draws the five frames of a sprite side by side from (first_x, y), step_x apart, 2 ticks
// apart: each saves the picture under it and stays on the screen.
void Draw_Sprite_Strip(sprite& s, int16_t first_x, int16_t step_x, int16_t y);

// Draws count pattern entries, each (NUM_BLOX x rand) / 32768.
void Draw_Pattern(half_state& h, int count);

// The turn's playback: REPEAT + 1 playings (the bound read before each) of steps 0..i-1, each
// after a 500 ms wait, the panel polled throughout.
void Play_Back(half_state& h);

// The turn's answer: steps 0..i-1 until one is missed (after the miss choice). Afterwards k is
// the number of steps repeated correctly.
void Answer_Turn(half_state& h);

// One turn as both halves play it: the sequence played back, then the player's answers.
// Returns false once the half is being left (nothing is played then); otherwise k says how many
// steps were repeated.
bool Play_Turn(half_state& h);

// Leaves the half for next (no screen for the boss exit): done set, the half's sprites released,
// and the four-light blinker back on the tick on the way to the main menu.
void Leave_Half(half_state& h, next_screen next);

// The half being played, for whoever watches the game from outside (the tests' player); null
// while no half runs. Each half makes itself known for as long as it runs.
const half_state* Half_In_Play();
struct half_in_play_scope {
    explicit half_in_play_scope(const half_state& h);
    ~half_in_play_scope();
    half_in_play_scope(const half_in_play_scope&) = delete;
    half_in_play_scope& operator=(const half_in_play_scope&) = delete;
};
