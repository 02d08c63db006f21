/*
 * Defines the one record that holds the game's globals and binds each global name to its member,
 * so a write through a name lands in the record and a reset shows through all the names at once.
 */
#include "base/state.h"

namespace {
// Its initialisers are all constants, so record and references are ready before any run-time
// initialiser in another file.
program_state the_state;
}

// Assigns over the record in place, so the references stay bound; pointers in it become null
// without being freed.
void Reset_Program_State() { the_state = program_state{}; }

unsigned char*& double_buffer = the_state.double_buffer;
uint16_t& buffer_height = the_state.buffer_height;
uint16_t& buffer_size = the_state.buffer_size;
uint16_t& sprite_width = the_state.sprite_width;
uint16_t& sprite_height = the_state.sprite_height;
uint16_t& blinker = the_state.blinker;
int16_t& rand_number = the_state.rand_number;
int16_t& BUSY = the_state.BUSY;
void (*&Old_ISR)() = the_state.Old_ISR;
int8_t& SOUND_ON = the_state.SOUND_ON;
uint8_t& quiet = the_state.quiet;
int16_t& x = the_state.x;
int16_t& y = the_state.y;
int16_t& buttons = the_state.buttons;
int16_t& ADV = the_state.ADV;
int16_t& NUM_BLOX = the_state.NUM_BLOX;
int8_t& GAME_PLAY = the_state.GAME_PLAY;
int8_t& BUTTON_PRESSED = the_state.BUTTON_PRESSED;
int8_t& HIT_CORRECT = the_state.HIT_CORRECT;
int8_t& gloop = the_state.gloop;
int8_t& gloop_2 = the_state.gloop_2;
// A reference to the whole array keeps its length: sizeof Level is 11, not a pointer's size.
int8_t (&Level)[11] = the_state.Level;
char (&buffer)[128] = the_state.buffer;
RGB_color (&Color_Button)[12] = the_state.Color_Button;
sprite& hg2 = the_state.hg2;
sprite& contin = the_state.contin;
screen& main_menu_screen = the_state.main_menu_screen;
screen& new_game_screen = the_state.new_game_screen;
screen& options_screen = the_state.options_screen;
screen& sound_screen = the_state.sound_screen;
screen& mainquit_screen = the_state.mainquit_screen;
screen& gameA_play_screen = the_state.gameA_play_screen;
screen& winner_screen = the_state.winner_screen;
screen& high_scores_screen = the_state.high_scores_screen;
screen& fame_screen = the_state.fame_screen;
pcx_picture& intro_pcx = the_state.intro_pcx;
pcx_picture& difficulty_pcx = the_state.difficulty_pcx;
pcx_picture& objects_pcx = the_state.objects_pcx;
pcx_picture& background_pcx = the_state.background_pcx;
