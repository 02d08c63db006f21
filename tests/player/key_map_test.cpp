// The keys the BIOS would buffer for the player's key presses and the text they type.
#include "machine/player/key_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

void Expect_Key(const std::optional<pc_key>& got, const std::optional<pc_key>& expected) {
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (got) {
        EXPECT_EQ(got->scan, expected->scan);
        EXPECT_EQ(got->ascii, expected->ascii);
    }
}

TEST(KeyMap, KeysThatTypeNoTextGiveTheirCodesFromTheKeyPressed) {
    struct press_case {
        const char* name;
        SDL_Scancode physical;
        SDL_Keycode key;
        uint16_t mod;
        std::optional<pc_key> expected;
    } cases[] = {
        // Extended keys: character 0 and the scan code, whatever the modifiers.
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, pc_key{0x48, 0}},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, pc_key{0x50, 0}},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, pc_key{0x4B, 0}},
        {"shift right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT, pc_key{0x4D, 0}},
        {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, pc_key{0x47, 0}},
        {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, pc_key{0x4F, 0}},
        {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, pc_key{0x49, 0}},
        {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, pc_key{0x51, 0}},
        {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, pc_key{0x52, 0}},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, pc_key{0x53, 0}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, pc_key{0x3B, 0}},
        {"F8", SDL_SCANCODE_F8, SDLK_F8, KMOD_NONE, pc_key{0x42, 0}},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, pc_key{0x44, 0}},
        // The keypad's digits and point without Num Lock are the extended keys printed on them.
        {"keypad 7 without num lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, pc_key{0x47, 0}},
        {"keypad 2 without num lock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, pc_key{0x50, 0}},
        {"keypad point without num lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE,
         pc_key{0x53, 0}},
        {"keypad 7 with num lock types text", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, std::nullopt},
        {"keypad 5 without num lock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, std::nullopt},
        // Control keys.
        {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, pc_key{0x1C, 13}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, pc_key{0x1C, 13}},
        {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, pc_key{0x01, 27}},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, pc_key{0x0E, 8}},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, pc_key{0x0F, 9}},
        // Ctrl and left Alt with the layout's letter, on the physical key's scan code.
        {"ctrl c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, pc_key{0x2E, 3}},
        {"ctrl a on AZERTY (the Q place)", SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, pc_key{0x10, 1}},
        {"alt b", SDL_SCANCODE_B, SDLK_b, KMOD_LALT, pc_key{0x30, 0}},
        {"AltGr e types text", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, std::nullopt},
        // Keys whose character comes as text.
        {"b", SDL_SCANCODE_B, SDLK_b, KMOD_NONE, std::nullopt},
        {"shift 2", SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT, std::nullopt},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, std::nullopt},
        // Keys that buffer nothing.
        {"left shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {"caps lock alone", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, std::nullopt},
        {"gui alone", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, std::nullopt},
        {"F11, not on the PC keyboard", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, std::nullopt},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.name);
        Expect_Key(pc_key_for_press(c.physical, c.key, c.mod), c.expected);
    }
}

TEST(KeyMap, TextGivesTheLayoutsCharacterOnThePhysicalKey) {
    struct text_case {
        const char* name;
        uint32_t code_point;
        SDL_Scancode physical;
        bool shifted;
        std::optional<pc_key> expected;
    } cases[] = {
        {"b", 'b', SDL_SCANCODE_B, false, pc_key{0x30, 'b'}},
        {"B", 'B', SDL_SCANCODE_B, true, pc_key{0x30, 'B'}},
        {"space", ' ', SDL_SCANCODE_SPACE, false, pc_key{0x39, ' '}},
        // AZERTY: letters on other places, the digit row typing symbols and accented letters.
        {"AZERTY a, on the Q place", 'a', SDL_SCANCODE_Q, false, pc_key{0x10, 'a'}},
        {"AZERTY &, the 1 key", '&', SDL_SCANCODE_1, false, pc_key{0x02, '&'}},
        {"AZERTY shifted 1", '1', SDL_SCANCODE_1, true, pc_key{0x02, '1'}},
        {"AZERTY e acute, the 2 key", 0x00E9, SDL_SCANCODE_2, false, pc_key{0x03, 0x82}},
        {"AZERTY c cedilla, the 9 key", 0x00E7, SDL_SCANCODE_9, false, pc_key{0x0A, 0x87}},
        {"AZERTY a grave, the 0 key", 0x00E0, SDL_SCANCODE_0, false, pc_key{0x0B, 0x85}},
        {"AZERTY section sign", 0x00A7, SDL_SCANCODE_SLASH, true, pc_key{0x35, 0x15}},
        // German: sharp s, umlaut, z on the Y place.
        {"German sharp s", 0x00DF, SDL_SCANCODE_MINUS, false, pc_key{0x0C, 0xE1}},
        {"German u umlaut", 0x00FC, SDL_SCANCODE_LEFTBRACKET, false, pc_key{0x1A, 0x81}},
        {"German z", 'z', SDL_SCANCODE_Y, false, pc_key{0x15, 'z'}},
        // The keypad with Num Lock, and its operators.
        {"keypad 7", '7', SDL_SCANCODE_KP_7, false, pc_key{0x47, '7'}},
        {"keypad plus", '+', SDL_SCANCODE_KP_PLUS, false, pc_key{0x4E, '+'}},
        {"keypad divide", '/', SDL_SCANCODE_KP_DIVIDE, false, pc_key{0x35, '/'}},
        // Characters the PC's code page lacks: the key's own on a US keyboard.
        {"Russian ef, the A key", 0x0444, SDL_SCANCODE_A, false, pc_key{0x1E, 'a'}},
        {"Russian capital ef", 0x0424, SDL_SCANCODE_A, true, pc_key{0x1E, 'A'}},
        {"euro sign on AltGr e", 0x20AC, SDL_SCANCODE_E, false, pc_key{0x12, 'e'}},
        // Text without a physical key (an input method's).
        {"x without a key", 'x', SDL_SCANCODE_UNKNOWN, false, pc_key{0x2D, 'x'}},
        {"e acute without a key", 0x00E9, SDL_SCANCODE_UNKNOWN, false, pc_key{0, 0x82}},
        {"Russian ef without a key", 0x0444, SDL_SCANCODE_UNKNOWN, false, std::nullopt},
        {"a control character", 0x01, SDL_SCANCODE_A, false, std::nullopt},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        Expect_Key(pc_key_for_text(c.code_point, c.physical, c.shifted), c.expected);
    }
}

TEST(KeyMap, CodePage437HasItsUpperHalfAndTheTwoTypedSymbols) {
    EXPECT_EQ(cp437_code(0x00C7), 0x80);  // C cedilla, the first
    EXPECT_EQ(cp437_code(0x00BB), 0xAF);  // the last before the box drawing
    EXPECT_EQ(cp437_code(0x03B1), 0xE0);  // alpha, the first after it
    EXPECT_EQ(cp437_code(0x00A0), 0xFF);  // no-break space, the last
    EXPECT_EQ(cp437_code(0x00B6), 0x14);  // pilcrow
    EXPECT_EQ(cp437_code(0x00A7), 0x15);  // section sign
    EXPECT_EQ(cp437_code('a'), 0);
    EXPECT_EQ(cp437_code(0x2500), 0);  // box drawing: in the code page, typed by no keyboard
    EXPECT_EQ(cp437_code(0x20AC), 0);  // euro sign: not in the code page
}

// A replay script names keys as the player types them: the virtual machine and the player's
// keyboard must put the same codes in the BIOS buffer for the same key.
TEST(KeyMap, AgreesWithTheKeysScriptsName) {
    const struct {
        const char* script_name;
        SDL_Scancode physical;
    } named[] = {
        {"ENTER", SDL_SCANCODE_RETURN},
        {"ESC", SDL_SCANCODE_ESCAPE},
        {"BACKSPACE", SDL_SCANCODE_BACKSPACE},
        {"TAB", SDL_SCANCODE_TAB},
        {"UP", SDL_SCANCODE_UP},
        {"DOWN", SDL_SCANCODE_DOWN},
        {"LEFT", SDL_SCANCODE_LEFT},
        {"RIGHT", SDL_SCANCODE_RIGHT},
        {"HOME", SDL_SCANCODE_HOME},
        {"END", SDL_SCANCODE_END},
        {"PGUP", SDL_SCANCODE_PAGEUP},
        {"PGDN", SDL_SCANCODE_PAGEDOWN},
        {"INS", SDL_SCANCODE_INSERT},
        {"DEL", SDL_SCANCODE_DELETE},
        {"F1", SDL_SCANCODE_F1},
        {"F2", SDL_SCANCODE_F2},
        {"F3", SDL_SCANCODE_F3},
        {"F4", SDL_SCANCODE_F4},
        {"F5", SDL_SCANCODE_F5},
        {"F6", SDL_SCANCODE_F6},
        {"F7", SDL_SCANCODE_F7},
        {"F8", SDL_SCANCODE_F8},
        {"F9", SDL_SCANCODE_F9},
        {"F10", SDL_SCANCODE_F10},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.script_name);
        const std::optional<pc_key> scripted = pc_key_by_name(n.script_name);
        ASSERT_TRUE(scripted);
        Expect_Key(pc_key_for_press(n.physical, SDLK_UNKNOWN, KMOD_NONE), scripted);
    }

    // Every printable character, typed on a US keyboard: its key, plain or with Shift.
    const struct {
        SDL_Scancode physical;
        char plain, shifted;
    } us_keys[] = {
        {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
        {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
        {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
        {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
        {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
        {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
        {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
        {SDL_SCANCODE_SEMICOLON, ';', ':'},   {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
        {SDL_SCANCODE_GRAVE, '`', '~'},       {SDL_SCANCODE_BACKSLASH, '\\', '|'},
        {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
        {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_SPACE, ' ', ' '},
    };
    int checked = 0;
    for (char c = 32; c < 127; ++c) {
        SCOPED_TRACE(testing::Message() << "character " << c);
        std::optional<pc_key> typed;
        if (c >= 'a' && c <= 'z') {
            typed =
                pc_key_for_text(c, static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), false);
        } else if (c >= 'A' && c <= 'Z') {
            typed = pc_key_for_text(c, static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')), true);
        } else {
            for (const auto& k : us_keys)
                if (k.plain == c || k.shifted == c)
                    typed = pc_key_for_text(c, k.physical, k.shifted == c && k.plain != c);
        }
        const std::optional<pc_key> scripted =
            c == ' ' ? pc_key_by_name("SPACE") : pc_key_by_name(std::string(1, c));
        ASSERT_TRUE(scripted && typed);
        Expect_Key(typed, scripted);
        EXPECT_EQ(typed->ascii, static_cast<uint8_t>(c));
        ++checked;
    }
    EXPECT_EQ(checked, 95);
}

}  // namespace
