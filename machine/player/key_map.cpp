#include "machine/player/key_map.h"

#include <array>
#include <utility>

namespace {

// Scan codes of the letters a..z on the PC keyboard.
constexpr std::array<uint8_t, 26> letter_scan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The keys that type a character, with their scan code, plain and shifted character.
struct typing_key {
    SDL_Keycode key;
    uint8_t scan;
    char plain;
    char shifted;
};
constexpr std::array<typing_key, 25> typing_keys = {{
    {SDLK_1, 0x02, '1', '!'},           {SDLK_2, 0x03, '2', '@'},
    {SDLK_3, 0x04, '3', '#'},           {SDLK_4, 0x05, '4', '$'},
    {SDLK_5, 0x06, '5', '%'},           {SDLK_6, 0x07, '6', '^'},
    {SDLK_7, 0x08, '7', '&'},           {SDLK_8, 0x09, '8', '*'},
    {SDLK_9, 0x0A, '9', '('},           {SDLK_0, 0x0B, '0', ')'},
    {SDLK_MINUS, 0x0C, '-', '_'},       {SDLK_EQUALS, 0x0D, '=', '+'},
    {SDLK_LEFTBRACKET, 0x1A, '[', '{'}, {SDLK_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDLK_SEMICOLON, 0x27, ';', ':'},   {SDLK_QUOTE, 0x28, '\'', '"'},
    {SDLK_BACKQUOTE, 0x29, '`', '~'},   {SDLK_BACKSLASH, 0x2B, '\\', '|'},
    {SDLK_COMMA, 0x33, ',', '<'},       {SDLK_PERIOD, 0x34, '.', '>'},
    {SDLK_SLASH, 0x35, '/', '?'},       {SDLK_SPACE, 0x39, ' ', ' '},
    {SDLK_RETURN, 0x1C, 13, 13},        {SDLK_KP_ENTER, 0x1C, 13, 13},
    {SDLK_ESCAPE, 0x01, 27, 27},
}};

// Keys that give the same code whatever the modifiers.
constexpr std::array<std::pair<SDL_Keycode, pc_key>, 22> fixed_keys = {{
    {SDLK_BACKSPACE, {0x0E, 8}}, {SDLK_TAB, {0x0F, 9}},    {SDLK_UP, {0x48, 0}},
    {SDLK_DOWN, {0x50, 0}},      {SDLK_LEFT, {0x4B, 0}},   {SDLK_RIGHT, {0x4D, 0}},
    {SDLK_HOME, {0x47, 0}},      {SDLK_END, {0x4F, 0}},    {SDLK_PAGEUP, {0x49, 0}},
    {SDLK_PAGEDOWN, {0x51, 0}},  {SDLK_INSERT, {0x52, 0}}, {SDLK_DELETE, {0x53, 0}},
    {SDLK_F1, {0x3B, 0}},        {SDLK_F2, {0x3C, 0}},     {SDLK_F3, {0x3D, 0}},
    {SDLK_F4, {0x3E, 0}},        {SDLK_F5, {0x3F, 0}},     {SDLK_F6, {0x40, 0}},
    {SDLK_F7, {0x41, 0}},        {SDLK_F8, {0x42, 0}},     {SDLK_F9, {0x43, 0}},
    {SDLK_F10, {0x44, 0}},
}};

}  // namespace

std::optional<pc_key> pc_key_for(SDL_Keycode key, uint16_t mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        const int index = key - SDLK_a;
        const uint8_t scan = letter_scan[index];
        if (mod & KMOD_CTRL) return pc_key{scan, static_cast<uint8_t>(index + 1)};
        if (mod & KMOD_ALT) return pc_key{scan, 0};
        const bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return pc_key{scan, static_cast<uint8_t>((upper ? 'A' : 'a') + index)};
    }
    for (const typing_key& k : typing_keys) {
        if (k.key == key) return pc_key{k.scan, static_cast<uint8_t>(shift ? k.shifted : k.plain)};
    }
    for (const auto& [k, code] : fixed_keys) {
        if (k == key) return code;
    }
    return std::nullopt;
}
