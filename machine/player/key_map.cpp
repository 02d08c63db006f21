/*
 * Turns SDL key events into the scan code and character byte that a PC keyboard would give.
 * pc_key_for_press answers keys settled by place and modifiers alone: the fixed keys, the keypad
 * without Num Lock, and letters held with Ctrl or left Alt. pc_key_for_text answers characters
 * typed through the keyboard layout, taking the scan code from the physical key and the byte from
 * the character. Both search constant tables by physical place, so there is no state to keep
 * between calls, and an empty result means that the path has no code to give.
 */
#include "machine/player/key_map.h"

#include <array>

namespace {

// The keys of the main block that type characters: their place, scan code, and character on a
// US keyboard, plain and shifted.
struct typing_key {
    SDL_Scancode place;
    uint8_t scan;
    // The two characters are read only when the layout types something code page 437 lacks;
    // otherwise the byte comes from the typed character.
    char plain;
    char shifted;
};
// The size must match the rows. A spare row would be filled with zeros, its place equal to
// SDL_SCANCODE_UNKNOWN, and an unknown key would then be found here instead of giving null. Row
// order is free, since the lookup compares places, and two places may share a scan code, as the
// two 0x2B rows do.
constexpr std::array<typing_key, 50> typing_keys = {{
    {SDL_SCANCODE_1, 0x02, '1', '!'},
    {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'},
    {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'},
    {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'},
    {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('},
    {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q'},
    {SDL_SCANCODE_W, 0x11, 'w', 'W'},
    {SDL_SCANCODE_E, 0x12, 'e', 'E'},
    {SDL_SCANCODE_R, 0x13, 'r', 'R'},
    {SDL_SCANCODE_T, 0x14, 't', 'T'},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y'},
    {SDL_SCANCODE_U, 0x16, 'u', 'U'},
    {SDL_SCANCODE_I, 0x17, 'i', 'I'},
    {SDL_SCANCODE_O, 0x18, 'o', 'O'},
    {SDL_SCANCODE_P, 0x19, 'p', 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A'},
    {SDL_SCANCODE_S, 0x1F, 's', 'S'},
    {SDL_SCANCODE_D, 0x20, 'd', 'D'},
    {SDL_SCANCODE_F, 0x21, 'f', 'F'},
    {SDL_SCANCODE_G, 0x22, 'g', 'G'},
    {SDL_SCANCODE_H, 0x23, 'h', 'H'},
    {SDL_SCANCODE_J, 0x24, 'j', 'J'},
    {SDL_SCANCODE_K, 0x25, 'k', 'K'},
    {SDL_SCANCODE_L, 0x26, 'l', 'L'},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
    {SDL_SCANCODE_NONUSHASH, 0x2B, '\\', '|'},  // the ISO key in the same place
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X'},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C'},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V'},
    {SDL_SCANCODE_B, 0x30, 'b', 'B'},
    {SDL_SCANCODE_N, 0x31, 'n', 'N'},
    {SDL_SCANCODE_M, 0x32, 'm', 'M'},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|'},  // the ISO key beside the left Shift
}};

// The keypad: place, scan code, character with Num Lock, and the extended key it is without
// (0: none).
struct keypad_key {
    SDL_Scancode place;
    uint8_t scan;
    char with_num_lock;
    // 0 makes pc_key_for_press pass over the key even with Num Lock off, as for 5 and the four
    // operators.
    uint8_t extended_scan;
};
constexpr std::array<keypad_key, 15> keypad_keys = {{
    {SDL_SCANCODE_KP_7, 0x47, '7', 0x47},       // Home
    {SDL_SCANCODE_KP_8, 0x48, '8', 0x48},       // Up
    {SDL_SCANCODE_KP_9, 0x49, '9', 0x49},       // PgUp
    {SDL_SCANCODE_KP_4, 0x4B, '4', 0x4B},       // Left
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0},          //
    {SDL_SCANCODE_KP_6, 0x4D, '6', 0x4D},       // Right
    {SDL_SCANCODE_KP_1, 0x4F, '1', 0x4F},       // End
    {SDL_SCANCODE_KP_2, 0x50, '2', 0x50},       // Down
    {SDL_SCANCODE_KP_3, 0x51, '3', 0x51},       // PgDn
    {SDL_SCANCODE_KP_0, 0x52, '0', 0x52},       // Ins
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0x53},  // Del
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', 0},
}};

// Keys that give the same code whatever the modifiers and the layout.
constexpr std::array<std::pair<SDL_Scancode, pc_key>, 25> fixed_keys = {{
    {SDL_SCANCODE_RETURN, {0x1C, 13}},  {SDL_SCANCODE_KP_ENTER, {0x1C, 13}},
    {SDL_SCANCODE_ESCAPE, {0x01, 27}},  {SDL_SCANCODE_BACKSPACE, {0x0E, 8}},
    {SDL_SCANCODE_TAB, {0x0F, 9}},      {SDL_SCANCODE_UP, {0x48, 0}},
    {SDL_SCANCODE_DOWN, {0x50, 0}},     {SDL_SCANCODE_LEFT, {0x4B, 0}},
    {SDL_SCANCODE_RIGHT, {0x4D, 0}},    {SDL_SCANCODE_HOME, {0x47, 0}},
    {SDL_SCANCODE_END, {0x4F, 0}},      {SDL_SCANCODE_PAGEUP, {0x49, 0}},
    {SDL_SCANCODE_PAGEDOWN, {0x51, 0}}, {SDL_SCANCODE_INSERT, {0x52, 0}},
    {SDL_SCANCODE_DELETE, {0x53, 0}},   {SDL_SCANCODE_F1, {0x3B, 0}},
    {SDL_SCANCODE_F2, {0x3C, 0}},       {SDL_SCANCODE_F3, {0x3D, 0}},
    {SDL_SCANCODE_F4, {0x3E, 0}},       {SDL_SCANCODE_F5, {0x3F, 0}},
    {SDL_SCANCODE_F6, {0x40, 0}},       {SDL_SCANCODE_F7, {0x41, 0}},
    {SDL_SCANCODE_F8, {0x42, 0}},       {SDL_SCANCODE_F9, {0x43, 0}},
    {SDL_SCANCODE_F10, {0x44, 0}},
}};

// Code page 437 from 0x80 up: the characters in order, 0 for the box-drawing and shading
// characters (0xB0..0xDF), which no keyboard types.
constexpr std::array<uint16_t, 128> cp437_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,                          // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,                          // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,                          // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,                          // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,                          // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,                          // A8
    0,      0,      0,      0,      0,      0,      0,      0,      0, 0, 0, 0, 0, 0, 0, 0,  // B0
    0,      0,      0,      0,      0,      0,      0,      0,      0, 0, 0, 0, 0, 0, 0, 0,  // C0
    0,      0,      0,      0,      0,      0,      0,      0,      0, 0, 0, 0, 0, 0, 0, 0,  // D0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,                          // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,                          // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,                          // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,                          // F8
};

// The pointer is into the constant table, so it stays valid and must not be freed; null when the
// place types no character.
const typing_key* typing_key_at(SDL_Scancode place) {
    for (const typing_key& k : typing_keys)
        if (k.place == place) return &k;
    return nullptr;
}

const keypad_key* keypad_key_at(SDL_Scancode place) {
    for (const keypad_key& k : keypad_keys)
        if (k.place == place) return &k;
    return nullptr;
}

// The scan code of the physical key, 0 when the PC keyboard has no such key.
uint8_t scan_of(SDL_Scancode place) {
    // No place is in both tables, so the order of the two searches does not matter. Keys listed
    // only in fixed_keys, such as Return, give 0 here too.
    if (const typing_key* k = typing_key_at(place)) return k->scan;
    if (const keypad_key* k = keypad_key_at(place)) return k->scan;
    return 0;
}

}  // namespace

// The physical place gives the scan code and the layout's key gives the letter. On a French layout
// Ctrl+A is pressed at the US Q, so it gives scan code 0x10 with byte 1.
std::optional<pc_key> pc_key_for_press(SDL_Scancode physical, SDL_Keycode key, uint16_t mod) {
    for (const auto& [place, code] : fixed_keys)
        if (place == physical) return code;
    // With Num Lock off, keypad 7 gives 0x47 with byte 0, the same as Home. With it on, the digit
    // is left to pc_key_for_text.
    if (const keypad_key* k = keypad_key_at(physical); k != nullptr && !(mod & KMOD_NUM)) {
        if (k->extended_scan != 0) return pc_key{k->extended_scan, 0};
    }
    // SDL's letter keycodes are the lower-case ASCII values, with or without Shift, so one range
    // check covers both cases.
    if (key >= SDLK_a && key <= SDLK_z) {
        const uint8_t scan = scan_of(physical);
        // Ctrl+A to Ctrl+Z become 1 to 26: for C, 'c' - 'a' + 1 = 3. Ctrl is tested before Alt, so
        // it wins when both are held.
        if (mod & KMOD_CTRL) return pc_key{scan, static_cast<uint8_t>(key - SDLK_a + 1)};
        // Only the left Alt counts, because on many layouts the right one is AltGr, which types
        // characters of its own.
        if (mod & KMOD_LALT) return pc_key{scan, 0};
    }
    return std::nullopt;
}

// Returns 0 when there is no code, and also for ASCII, which pc_key_for_text handles before it
// calls this.
uint8_t cp437_code(uint32_t code_point) {
    // These two have their codes below 0x20, outside the range cp437_upper covers.
    if (code_point == 0x00B6) return 0x14;  // pilcrow
    if (code_point == 0x00A7) return 0x15;  // section sign
    // This also keeps code point 0 from matching the table's empty entries, the first of which
    // would give 0xB0.
    if (code_point < 0x80) return 0;
    // The index is the distance from 0x80: U+00E9 is at index 2, giving 0x82.
    for (size_t i = 0; i < cp437_upper.size(); ++i)
        if (cp437_upper[i] == code_point) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

std::optional<pc_key> pc_key_for_text(uint32_t code_point, SDL_Scancode physical, bool shifted) {
    // Control characters and Delete are refused as text; Return, Tab, Escape, Backspace and Delete
    // get their codes from fixed_keys.
    if (code_point < 0x20 || code_point == 0x7F) return std::nullopt;
    uint8_t scan = scan_of(physical);
    if (code_point < 0x80) {
        const char c = static_cast<char>(code_point);
        // The physical key is in neither table, so the scan code is borrowed from the key
        // pc_key_for_char gives for this character, or stays 0 if it gives none.
        if (scan == 0) {
            const std::optional<pc_key> us = pc_key_for_char(c);
            scan = us ? us->scan : 0;
        }
        return pc_key{scan, static_cast<uint8_t>(c)};
    }
    // The scan code may still be 0 here, as the search by character above is for ASCII only. When
    // no code exists, the US character stands in: U+0444 typed at the A key gives 0x1E with 'a',
    // or 'A' when shifted.
    if (const uint8_t code = cp437_code(code_point); code != 0) return pc_key{scan, code};
    // A character the PC's code page lacks: the key's own on a US keyboard.
    if (const typing_key* k = typing_key_at(physical))
        return pc_key{k->scan, static_cast<uint8_t>(shifted ? k->shifted : k->plain)};
    // Reached when the character has no code and the key is not in typing_keys, a keypad key for
    // instance.
    return std::nullopt;
}
