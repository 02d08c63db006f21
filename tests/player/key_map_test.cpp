// The keys the BIOS would buffer for SDL key presses.
#include "machine/player/key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct key_case {
    const char* name;
    SDL_Keycode key;
    uint16_t mod;
    std::optional<pc_key> expected;
};

const key_case key_cases[] = {
    // Letters follow Shift and Caps Lock; together they cancel.
    {"b", SDLK_b, KMOD_NONE, pc_key{0x30, 'b'}},
    {"shift b", SDLK_b, KMOD_LSHIFT, pc_key{0x30, 'B'}},
    {"right shift m", SDLK_m, KMOD_RSHIFT, pc_key{0x32, 'M'}},
    {"caps q", SDLK_q, KMOD_CAPS, pc_key{0x10, 'Q'}},
    {"caps shift q", SDLK_q, KMOD_CAPS | KMOD_LSHIFT, pc_key{0x10, 'q'}},
    {"a", SDLK_a, KMOD_NONE, pc_key{0x1E, 'a'}},
    {"z", SDLK_z, KMOD_NONE, pc_key{0x2C, 'z'}},
    {"num lock leaves letters alone", SDLK_x, KMOD_NUM, pc_key{0x2D, 'x'}},
    {"ctrl c", SDLK_c, KMOD_LCTRL, pc_key{0x2E, 3}},
    {"alt b", SDLK_b, KMOD_LALT, pc_key{0x30, 0}},
    // Digits and punctuation follow Shift, not Caps Lock.
    {"1", SDLK_1, KMOD_NONE, pc_key{0x02, '1'}},
    {"0", SDLK_0, KMOD_NONE, pc_key{0x0B, '0'}},
    {"shift 2", SDLK_2, KMOD_LSHIFT, pc_key{0x03, '@'}},
    {"caps 5", SDLK_5, KMOD_CAPS, pc_key{0x06, '5'}},
    {"slash", SDLK_SLASH, KMOD_NONE, pc_key{0x35, '/'}},
    {"shift slash", SDLK_SLASH, KMOD_LSHIFT, pc_key{0x35, '?'}},
    {"shift quote", SDLK_QUOTE, KMOD_LSHIFT, pc_key{0x28, '"'}},
    {"shift backquote", SDLK_BACKQUOTE, KMOD_LSHIFT, pc_key{0x29, '~'}},
    // Control keys.
    {"space", SDLK_SPACE, KMOD_NONE, pc_key{0x39, 32}},
    {"enter", SDLK_RETURN, KMOD_NONE, pc_key{0x1C, 13}},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, pc_key{0x1C, 13}},
    {"esc", SDLK_ESCAPE, KMOD_NONE, pc_key{0x01, 27}},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, pc_key{0x0E, 8}},
    {"tab", SDLK_TAB, KMOD_NONE, pc_key{0x0F, 9}},
    // Extended keys: character 0 and the scan code, whatever the modifiers.
    {"up", SDLK_UP, KMOD_NONE, pc_key{0x48, 0}},
    {"down", SDLK_DOWN, KMOD_NONE, pc_key{0x50, 0}},
    {"left", SDLK_LEFT, KMOD_NONE, pc_key{0x4B, 0}},
    {"right", SDLK_RIGHT, KMOD_LSHIFT, pc_key{0x4D, 0}},
    {"home", SDLK_HOME, KMOD_NONE, pc_key{0x47, 0}},
    {"end", SDLK_END, KMOD_NONE, pc_key{0x4F, 0}},
    {"page up", SDLK_PAGEUP, KMOD_NONE, pc_key{0x49, 0}},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, pc_key{0x51, 0}},
    {"insert", SDLK_INSERT, KMOD_NONE, pc_key{0x52, 0}},
    {"delete", SDLK_DELETE, KMOD_NONE, pc_key{0x53, 0}},
    {"F1", SDLK_F1, KMOD_NONE, pc_key{0x3B, 0}},
    {"F2", SDLK_F2, KMOD_NONE, pc_key{0x3C, 0}},
    {"F3", SDLK_F3, KMOD_NONE, pc_key{0x3D, 0}},
    {"F4", SDLK_F4, KMOD_NONE, pc_key{0x3E, 0}},
    {"F5", SDLK_F5, KMOD_NONE, pc_key{0x3F, 0}},
    {"F6", SDLK_F6, KMOD_NONE, pc_key{0x40, 0}},
    {"F7", SDLK_F7, KMOD_NONE, pc_key{0x41, 0}},
    {"F8", SDLK_F8, KMOD_NONE, pc_key{0x42, 0}},
    {"F9", SDLK_F9, KMOD_NONE, pc_key{0x43, 0}},
    {"F10", SDLK_F10, KMOD_NONE, pc_key{0x44, 0}},
    // Keys that buffer nothing.
    {"left shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"right shift alone", SDLK_RSHIFT, KMOD_RSHIFT, std::nullopt},
    {"ctrl alone", SDLK_LCTRL, KMOD_LCTRL, std::nullopt},
    {"alt alone", SDLK_RALT, KMOD_RALT, std::nullopt},
    {"caps lock alone", SDLK_CAPSLOCK, KMOD_CAPS, std::nullopt},
    {"gui alone", SDLK_LGUI, KMOD_LGUI, std::nullopt},
    {"num lock alone", SDLK_NUMLOCKCLEAR, KMOD_NUM, std::nullopt},
    {"F11, not on the PC keyboard", SDLK_F11, KMOD_NONE, std::nullopt},
};

TEST(KeyMap, GivesTheBiosCodes) {
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(c.name);
        const std::optional<pc_key> got = pc_key_for(c.key, c.mod);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->scan, c.expected->scan);
            EXPECT_EQ(got->ascii, c.expected->ascii);
        }
    }
}

// A replay script names keys as the player types them: the virtual machine and the player's
// keyboard must put the same codes in the BIOS buffer for the same key.
TEST(KeyMap, AgreesWithTheKeysScriptsName) {
    const struct {
        const char* script_name;
        SDL_Keycode key;
    } named[] = {
        {"SPACE", SDLK_SPACE},   {"ENTER", SDLK_RETURN},
        {"ESC", SDLK_ESCAPE},    {"BACKSPACE", SDLK_BACKSPACE},
        {"TAB", SDLK_TAB},       {"UP", SDLK_UP},
        {"DOWN", SDLK_DOWN},     {"LEFT", SDLK_LEFT},
        {"RIGHT", SDLK_RIGHT},   {"HOME", SDLK_HOME},
        {"END", SDLK_END},       {"PGUP", SDLK_PAGEUP},
        {"PGDN", SDLK_PAGEDOWN}, {"INS", SDLK_INSERT},
        {"DEL", SDLK_DELETE},    {"F1", SDLK_F1},
        {"F2", SDLK_F2},         {"F3", SDLK_F3},
        {"F4", SDLK_F4},         {"F5", SDLK_F5},
        {"F6", SDLK_F6},         {"F7", SDLK_F7},
        {"F8", SDLK_F8},         {"F9", SDLK_F9},
        {"F10", SDLK_F10},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.script_name);
        const std::optional<pc_key> scripted = pc_key_by_name(n.script_name);
        const std::optional<pc_key> typed = pc_key_for(n.key, KMOD_NONE);
        ASSERT_TRUE(scripted && typed);
        EXPECT_EQ(scripted->scan, typed->scan);
        EXPECT_EQ(scripted->ascii, typed->ascii);
    }

    // Every printable character: its own key, or Shift with the key below it (US layout).
    const std::string shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const std::string plain = "1234567890-=[]\\;',./`";
    for (char c = 33; c < 127; ++c) {
        SCOPED_TRACE(testing::Message() << "character " << c);
        SDL_Keycode key = c;
        uint16_t mod = KMOD_NONE;
        if (c >= 'A' && c <= 'Z') {
            key = c - 'A' + 'a';
            mod = KMOD_LSHIFT;
        } else if (const size_t at = shifted.find(c); at != std::string::npos) {
            key = plain[at];
            mod = KMOD_LSHIFT;
        }
        const std::optional<pc_key> scripted = pc_key_by_name(std::string(1, c));
        const std::optional<pc_key> typed = pc_key_for(key, mod);
        ASSERT_TRUE(scripted && typed);
        EXPECT_EQ(scripted->scan, typed->scan);
        EXPECT_EQ(scripted->ascii, typed->ascii);
        EXPECT_EQ(typed->ascii, static_cast<uint8_t>(c));
    }
}

}  // namespace
