// The program-wide state: every global variable of the game, in one place.
//
// The values live in one record, `program_state`, whose member initialisers are the values at
// load; the names the code uses are references into it. A fresh run on the virtual machine
// starts from `Reset_Program_State`, which puts the record back to those values.
#pragma once

#include <cstdint>

#include "base/records.h"

struct program_state {
    // The frame and the double buffer (gfx/video).
    unsigned char* double_buffer = nullptr;
    uint16_t buffer_height = 200;  // rows of the double buffer
    uint16_t buffer_size = 32000;  // the double buffer's rows in 16-bit words

    // Size of every sprite frame; the game sets 24 x 18 before it makes its sprites.
    uint16_t sprite_width = 24;
    uint16_t sprite_height = 24;

    // The attract-mode blinkers (game/blink).
    uint16_t blinker = 0;         // position in the 16-tick blink cycle
    int16_t rand_number = 0;      // the light chosen by the current blink
    int16_t BUSY = 0;             // 1 while a screen puts a picture up: the lights keep dark
    void (*Old_ISR)() = nullptr;  // the tick handler found at start-up, an isr_ptr

    // The sound switch: SOUND_ON, tones audible now; quiet, the player chose silence.
    int8_t SOUND_ON = 0;
    uint8_t quiet = 0;

    // Pointer state from the last poll; x is halved to 0..319 by the caller.
    int16_t x = 0;
    int16_t y = 0;
    int16_t buttons = 0;

    // Game settings and play state.
    int16_t ADV = 0;             // 0 normal play, 1 advanced play
    int16_t NUM_BLOX = 0;        // lights in the game about to start
    int8_t GAME_PLAY = 0;        // 1 from the first game half on: the higher tone scale
    int8_t BUTTON_PRESSED = 99;  // light clicked during play; 99 when none is pending
    int8_t HIT_CORRECT = 0;      // 1 once the current answer step is decided
    int8_t gloop = 0;            // continue counter of the first half
    int8_t gloop_2 = 0;          // continue counter of the second half
    int8_t Level[11] = {};       // levels read from the hall-of-fame file
    char buffer[128] = {};       // the score line's text, kept to paint it out again

    RGB_color Color_Button[12] = {};  // lit and unlit colours of the twelve lights
    sprite hg2 = {};
    sprite contin = {};

    // Hot-zone tables, filled at start-up.
    screen main_menu_screen = {};
    screen new_game_screen = {};
    screen options_screen = {};
    screen sound_screen = {};
    screen mainquit_screen = {};
    screen gameA_play_screen = {};
    screen winner_screen = {};
    screen high_scores_screen = {};
    screen fame_screen = {};

    // Picture records.
    pcx_picture intro_pcx = {};
    pcx_picture difficulty_pcx = {};
    pcx_picture objects_pcx = {};
    pcx_picture background_pcx = {};
};

// Puts every variable back to its value at load.
void Reset_Program_State();

// Constants.
inline constexpr int8_t MAX_PATTERN = 65;  // length of the first half's sequence store
inline constexpr int8_t MAX_ARRAY = 33;    // length of the second half's sequence store

// The three constants that name the PC's memory stand with the routines that read it, on the
// floors that know the machine, so that this floor needs nothing of it: video_buffer, the
// frame, in gfx/video.h; rom_char_set, the ROM font, in gfx/text.h; my_clock, the BIOS tick
// counter, in machine/routines/sound.h.

// The variables, by the names the code uses.
extern unsigned char*& double_buffer;
extern uint16_t& buffer_height;
extern uint16_t& buffer_size;
extern uint16_t& sprite_width;
extern uint16_t& sprite_height;
extern uint16_t& blinker;
extern int16_t& rand_number;
extern int16_t& BUSY;
extern void (*&Old_ISR)();
extern int8_t& SOUND_ON;
extern uint8_t& quiet;
extern int16_t& x;
extern int16_t& y;
extern int16_t& buttons;
extern int16_t& ADV;
extern int16_t& NUM_BLOX;
extern int8_t& GAME_PLAY;
extern int8_t& BUTTON_PRESSED;
extern int8_t& HIT_CORRECT;
extern int8_t& gloop;
extern int8_t& gloop_2;
extern int8_t (&Level)[11];
extern char (&buffer)[128];
extern RGB_color (&Color_Button)[12];
extern sprite& hg2;
extern sprite& contin;
extern screen& main_menu_screen;
extern screen& new_game_screen;
extern screen& options_screen;
extern screen& sound_screen;
extern screen& mainquit_screen;
extern screen& gameA_play_screen;
extern screen& winner_screen;
extern screen& high_scores_screen;
extern screen& fame_screen;
extern pcx_picture& intro_pcx;
extern pcx_picture& difficulty_pcx;
extern pcx_picture& objects_pcx;
extern pcx_picture& background_pcx;
