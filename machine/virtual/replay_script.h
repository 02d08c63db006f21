// Scripts of input for the virtual machine, as the replay tool reads them.
//
// One event a line; blank lines and lines whose first non-blank character is # are skipped.
// Times are virtual milliseconds from the start of the run; events at equal times apply in
// the order of the script.
//   at MS key K           a key: one printable character, or a key name (SPACE, ENTER, ESC,
//                         BACKSPACE, TAB, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS,
//                         DEL, F1..F10)
//   at MS move X Y        the pointer to driver coordinates, X 0..639, Y 0..199
//   at MS down left|right a button goes down
//   at MS up left|right   a button comes up
//   at MS click X Y       move, left button down, and up again 100 ms later
//   at MS shot FILE.png   the screen as a PNG picture
//   until MS              the run ends when the clock passes MS (at most once)
// Every time is at most replay_longest_ms.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// The latest time a script may name: 24 hours of virtual time.
inline constexpr uint64_t replay_longest_ms = 24ull * 60 * 60 * 1000;
// How long a click holds the left button down.
inline constexpr uint64_t replay_click_ms = 100;

struct replay_event {
    enum kind_type { key, move, down, up, click, shot } kind;
    uint64_t ms = 0;
    int a = 0, b = 0;  // key: scan code, ascii; move, click: x, y; down, up: button bit
    std::string file;  // shot
};

struct replay_script {
    std::vector<replay_event> events;  // in script order
    std::optional<uint64_t> until_ms;
};

// Reads one line into script. Returns an empty string when the line is good (or blank, or a
// comment), else what is wrong with it.
std::string parse_replay_line(const std::string& line, replay_script& script);

// Reads a whole script. On a bad line returns false with error set to "line N: <what>".
bool parse_replay_script(std::istream& in, replay_script& script, std::string& error);

// Puts the script's events (and its stop time) on the virtual machine, after vm_reset, in one
// stable sort by time: events at equal times apply in script order.
void schedule_replay_script(const replay_script& script);

// Text from a script, quoted for a message: at most its first `shown` bytes, with quotes,
// backslashes and any byte that is not printable ASCII escaped, and its length when cut.
std::string replay_quote(const std::string& text, size_t shown = 24);
