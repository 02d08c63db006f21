// The PC keyboard's keys by name: the scan code (set 1) and the character the BIOS puts in the
// keyboard buffer with it (0 for the extended keys: arrows, F1..F10, Home, End, PgUp, PgDn, Ins,
// Del).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct pc_key {
    uint8_t scan;   // PC scan code, set 1
    uint8_t ascii;  // DOS character code; 0 for an extended key
};

// A printable character (33..126, US layout; upper case and shifted symbols share the scan code
// of their key), or one of the names SPACE, ENTER, ESC, BACKSPACE, TAB, UP, DOWN, LEFT, RIGHT,
// HOME, END, PGUP, PGDN, INS, DEL, F1..F10 (names in any case).
std::optional<pc_key> pc_key_by_name(std::string_view name);

// The key that types the character c (32..126, plus 8, 9, 13 and 27).
std::optional<pc_key> pc_key_for_char(char c);
