/*
 * Turns a key's name or a character into a pair of scan code and character by searching two
 * constant tables from the front. A one-character name goes through the character lookup; a longer
 * one is compared with the name table without regard to case. Nothing here keeps state, and a
 * request that matches no entry gives an empty optional.
 */
#include "machine/common/pc_keys.h"

#include <array>
#include <cctype>

namespace {

struct named_key {
    std::string_view name;
    pc_key key;
};

// The size must equal the number of rows: a larger one would add zero-filled entries, whose empty
// name would match an empty request.
constexpr std::array<named_key, 25> named_keys = {{
    {"SPACE", {0x39, ' '}}, {"ENTER", {0x1C, 13}}, {"ESC", {0x01, 27}}, {"BACKSPACE", {0x0E, 8}},
    {"TAB", {0x0F, 9}},     {"UP", {0x48, 0}},     {"DOWN", {0x50, 0}}, {"LEFT", {0x4B, 0}},
    {"RIGHT", {0x4D, 0}},   {"HOME", {0x47, 0}},   {"END", {0x4F, 0}},  {"PGUP", {0x49, 0}},
    {"PGDN", {0x51, 0}},    {"INS", {0x52, 0}},    {"DEL", {0x53, 0}},  {"F1", {0x3B, 0}},
    {"F2", {0x3C, 0}},      {"F3", {0x3D, 0}},     {"F4", {0x3E, 0}},   {"F5", {0x3F, 0}},
    {"F6", {0x40, 0}},      {"F7", {0x41, 0}},     {"F8", {0x42, 0}},   {"F9", {0x43, 0}},
    {"F10", {0x44, 0}},
}};

// The keys of the main block, each with its plain and shifted character.
struct char_key {
    char plain;
    char shifted;
    uint8_t scan;
};

constexpr std::array<char_key, 47> char_keys = {{
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
}};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because toupper is undefined for a negative char other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<pc_key> pc_key_for_char(char c) {
    // Space and these control characters are not in char_keys. Their pairs repeat those in
    // named_keys, so a change to one must be made in both.
    switch (c) {
        case ' ':
            return pc_key{0x39, ' '};
        case 8:
            return pc_key{0x0E, 8};
        case 9:
            return pc_key{0x0F, 9};
        case 13:
            return pc_key{0x1C, 13};
        case 27:
            return pc_key{0x01, 27};
        default:
            break;
    }
    // The result carries the character asked for, not the key's plain one: 'a' gives 0x1E with
    // 'a', and 'A' gives 0x1E with 'A'.
    for (const auto& k : char_keys)
        if (k.plain == c || k.shifted == c) return pc_key{k.scan, static_cast<uint8_t>(c)};
    return std::nullopt;
}

std::optional<pc_key> pc_key_by_name(std::string_view name) {
    // Case counts on this path, unlike for the longer names. A lone space is not taken here and
    // finds nothing below, as no name is one character long.
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return pc_key_for_char(name[0]);
    for (const auto& k : named_keys)
        if (same_name(k.name, name)) return k.key;
    return std::nullopt;
}
