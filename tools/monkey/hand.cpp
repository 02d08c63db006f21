// The monkey's hand: input events put on the machine's script a millisecond ahead, counted.
#include <algorithm>
#include <cstdio>

#include "machine/common/pc_keys.h"
#include "machine/virtual/vm.h"
#include "tools/monkey/monkey.h"

namespace {

constexpr int settle_ms = 50;  // after a move's last event, before the next move

// The count goes up before the trace test, so the event numbered trace_from is itself printed.
void Note(monkey_hand& h, uint64_t at, const std::string& what) {
    ++h.events;
    h.last = what;
    if (h.trace && h.events >= h.trace_from)
        std::fprintf(stderr, "event %llu at %llu ms: %s\n",
                     static_cast<unsigned long long>(h.events), static_cast<unsigned long long>(at),
                     what.c_str());
}

std::string Point_Text(int x639, int y199) {
    return std::to_string(x639) + " " + std::to_string(y199);
}

// Moves the time later or leaves it, so a short move cannot cut off the wait of a longer one.
void Busy_Until(monkey_hand& h, uint64_t ms) { h.busy_until_ms = std::max(h.busy_until_ms, ms); }

}  // namespace

// SplitMix64: the state steps by an odd constant and the mixing works on a copy, so any seed will
// do, 0 included.
uint64_t Next(monkey_rng& r) {
    uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, which leaves the sequence
// where it was.
int Below(monkey_rng& r, int n) {
    return n <= 1 ? 0 : static_cast<int>(Next(r) % static_cast<uint64_t>(n));
}

int Between(monkey_rng& r, int low, int high) { return low + Below(r, high - low + 1); }

// The top 53 bits, scaled by 2 to the -53, give a value from 0 up to but not including 1, so p of
// 0 never succeeds and p of 1 always does.
bool Chance(monkey_rng& r, double p) { return static_cast<double>(Next(r) >> 11) * 0x1.0p-53 < p; }

void Move(monkey_hand& h, uint64_t now, int x639, int y199) {
    vm_move_at(now + 1, x639, y199);
    Note(h, now + 1, "move " + Point_Text(x639, y199));
    Busy_Until(h, now + 1 + settle_ms);
}

void Click(monkey_hand& h, uint64_t now, int x639, int y199, int hold_ms) {
    Click_Buttons(h, now, x639, y199, 1, hold_ms);
}

// bits is 1 for left, 2 for right and 3 for both, and indexes names. With now 100 and hold_ms 80,
// both buttons go down at 101 and 102 and come up at 181 and 182, and the hand is busy until 232.
void Click_Buttons(monkey_hand& h, uint64_t now, int x639, int y199, int bits, int hold_ms) {
    static const char* const names[] = {"", "left", "right", "both"};
    const uint64_t down = now + 1, up = down + static_cast<uint64_t>(hold_ms);
    vm_move_at(down, x639, y199);
    Note(h, down, "move " + Point_Text(x639, y199));
    // Both buttons go down and come up one after the other, either one first.
    const bool right_first = bits == 3 && Chance(h.rng, 0.5);
    const int first = bits == 3 ? (right_first ? 2 : 1) : bits;
    // The two button bits add up to 3, so this is the other one; 0 means there is no second
    // button.
    const int second = bits == 3 ? 3 - first : 0;
    const std::string what =
        std::string(names[bits]) + " button " + std::to_string(hold_ms) + " ms";
    vm_button_at(down, first, true);
    Note(h, down, what + " down");
    if (second != 0) {
        vm_button_at(down + 1, second, true);
        Note(h, down + 1, what + " down");
    }
    // Drawn for a single button too, where either result releases first.
    const bool same_order = Chance(h.rng, 0.5);
    vm_button_at(up, same_order ? first : (second != 0 ? second : first), false);
    Note(h, up, what + " up");
    if (second != 0) {
        vm_button_at(up + 1, same_order ? second : first, false);
        Note(h, up + 1, what + " up");
    }
    Busy_Until(h, up + 1 + settle_ms);
}

void Type(monkey_hand& h, uint64_t now, uint8_t scan, uint8_t ascii, const char* name) {
    vm_key_at(now + 1, scan, ascii);
    Note(h, now + 1, std::string("key ") + name);
    Busy_Until(h, now + 1 + settle_ms);
}

void Type_Char(monkey_hand& h, uint64_t now, char c) {
    const auto k = pc_key_for_char(c);
    const char name[2] = {c, '\0'};
    // A character without a key of its own goes in with scan code 0 and its own code as ASCII.
    Type(h, now, k ? k->scan : 0, k ? k->ascii : static_cast<uint8_t>(c), name);
}

// Zones count 320 columns and the driver 640, so x is doubled and a random 0 or 1 picks the half:
// xo 10 and xf 20 give 20 to 39. The max keeps an empty zone from reversing the range.
driver_point Inside(monkey_rng& r, const button& zone) {
    const int x = Between(r, zone.xo, std::max<int>(zone.xo, zone.xf - 1));
    const int y = Between(r, zone.yo, std::max<int>(zone.yo, zone.yf - 1));
    return {2 * x + Below(r, 2), y};
}

driver_point Beside(monkey_rng& r, const button& zone, bool outside_only) {
    // A point on or next to one of the four edges: the last row or column inside, the first
    // outside (the zones are half-open), or two off.
    int x = Between(r, zone.xo - 2, zone.xf + 1);
    int y = Between(r, zone.yo - 2, zone.yf + 1);
    // Counts outward from the chosen edge. With xf 20, the right edge gives 18 or 19 inside for -1
    // and 0, and 20 or 21 outside for 1 and 2.
    const int d = outside_only ? Between(r, 1, 2) : Between(r, -1, 2);
    switch (Below(r, 4)) {
        case 0:
            x = zone.xo - d;  // d 1 or 2: outside; 0 or -1: the first columns inside
            break;
        case 1:
            x = zone.xf - 1 + d;
            break;
        case 2:
            y = zone.yo - d;
            break;
        default:
            y = zone.yf - 1 + d;
            break;
    }
    return {std::clamp(2 * x + Below(r, 2), 0, 639), std::clamp(y, 0, 199)};
}

driver_point Anywhere(monkey_rng& r) { return {Below(r, 640), Below(r, 200)}; }
