// The player's keyboard as the BIOS reports it: the PC scan code (set 1) and the DOS character
// code that the BIOS keyboard buffer would hold.
//
// Characters come from the text the keyboard layout types (SDL's text input), so that every
// layout gives its own characters; the scan code is the physical key's, as on a PC, where scan
// codes name places on the keyboard. The keys that type no text come from the key press: the
// extended keys (0 and the scan code), Enter, Esc, Backspace and Tab, Ctrl or left Alt with a
// letter, and the keypad's keys without Num Lock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "machine/common/pc_keys.h"

// The key the BIOS would buffer for a key press that types no text, or nothing: then either
// the layout types a character for it (see pc_key_for_text), or the key buffers nothing (the
// modifiers alone, keys a PC keyboard does not have).
//
// physical is the key's place, key the layout's meaning of it, mod the modifiers. The arrows,
// F1..F10, Home, End, PgUp, PgDn, Ins and Del are extended keys, and so are the keypad's
// digits and point without Num Lock. Ctrl with a letter gives its control code (Ctrl+A 1 ..
// Ctrl+Z 26) and left Alt with a letter an extended key (0 and the scan code), as the BIOS
// does; the letter is the layout's, the scan code the physical key's.
std::optional<pc_key> pc_key_for_press(SDL_Scancode physical, SDL_Keycode key, uint16_t mod);

// The key the BIOS would buffer for a character the layout typed (a Unicode code point) on the
// physical key: ASCII as itself, other characters by their code in the PC's code page 437, and
// a character that code page lacks as the key's own character on a US keyboard, as DOS gives
// without a keyboard driver for the layout. Nothing for a control character, or a character
// that none of those give. The scan code is the physical key's (or, for a key the PC lacks,
// the US key's that types the character).
std::optional<pc_key> pc_key_for_text(uint32_t code_point, SDL_Scancode physical, bool shifted);

// The PC's code page 437 code for a Unicode character of its upper half (and the two of its
// control range that keyboards type, the pilcrow and the section sign), or 0.
uint8_t cp437_code(uint32_t code_point);
