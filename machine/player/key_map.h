// The player's keyboard as the BIOS reports it: an SDL key with its modifiers becomes the PC
// scan code (set 1) and the DOS character code that the BIOS keyboard buffer would hold.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "machine/common/pc_keys.h"

// The key the BIOS would buffer for key with the modifier state mod, or nothing for keys that
// buffer nothing (the modifiers alone, keys a PC keyboard does not have).
//
// Letters follow Shift and Caps Lock; digits and the US punctuation follow Shift. Ctrl with a
// letter gives its control code (Ctrl+A 1 .. Ctrl+Z 26) and Alt with a letter an extended key
// (0 and the letter's scan code), as the BIOS does; with other keys Ctrl and Alt are ignored.
// The arrows, F1..F10, Home, End, PgUp, PgDn, Ins and Del are extended keys.
std::optional<pc_key> pc_key_for(SDL_Keycode key, uint16_t mod);
