/*
 * Turns a text script of timed input into calls on the virtual machine, in two stages. Parsing
 * takes one line at a time, splits it into words and either adds an event to the script or returns
 * an error text, an empty string meaning success. Scheduling then expands the clicks, sorts by
 * time and hands the events over, so script lines need not be in time order.
 */
#include "machine/virtual/replay_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "machine/common/pc_keys.h"
#include "machine/virtual/vm.h"

namespace {

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole word of decimal digits, within 0..max.
bool read_number(const std::string& word, uint64_t max, uint64_t& value) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    // from_chars skips no blanks and takes no sign for an unsigned type, and a ptr short of end
    // refuses words such as 12ms. A number over max has already been stored in value, so value
    // counts only when the result is true.
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && value <= max;
}

bool all_digits(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A time in ms: a number up to the longest run, or what is wrong with the word.
std::string read_time(const std::string& word, uint64_t& ms) {
    if (read_number(word, replay_longest_ms, ms)) return {};
    // Digits alone that read_number refused can only be too large, for the limit or for 64 bits.
    if (all_digits(word))
        return "time " + replay_quote(word) + " is past the longest run, " +
               std::to_string(replay_longest_ms) + " ms (24 hours)";
    return "bad time " + replay_quote(word);
}

bool read_button(const std::string& word, int& bit) {
    if (word == "left")
        bit = 1;
    else if (word == "right")
        bit = 2;
    else
        return false;
    return true;
}

std::string want_count(const std::vector<std::string>& w, size_t n, const char* form) {
    // n counts every word of the line, "at" and the time included, so surplus words are refused as
    // well as missing ones.
    if (w.size() == n) return {};
    return std::string("expected \"") + form + "\"";
}

}  // namespace

std::string parse_replay_line(const std::string& line, replay_script& script) {
    const std::vector<std::string> w = split(line);
    // Words read with >> are never empty, so w[0][0] exists once w is known not to be empty. A #
    // opens a comment only as the first character of the first word; further along it is part of
    // an ordinary word.
    if (w.empty() || w[0][0] == '#') return {};

    uint64_t ms = 0;
    if (w[0] == "until") {
        if (auto e = want_count(w, 2, "until MS"); !e.empty()) return e;
        if (auto e = read_time(w[1], ms); !e.empty()) return e;
        if (script.until_ms) return "until given twice";
        script.until_ms = ms;
        return {};
    }
    if (w[0] != "at") return "unknown line " + replay_quote(w[0]) + " (expected at or until)";
    // Guarantees w[1] and w[2] for the reads below; each event then checks its own exact count.
    if (w.size() < 3) return "expected \"at MS <event> ...\"";
    if (auto e = read_time(w[1], ms); !e.empty()) return e;

    // Filled in piece by piece and added only at the end, so a refused line leaves script.events
    // unchanged.
    replay_event e{};
    e.ms = ms;
    const std::string& what = w[2];
    if (what == "key") {
        if (auto err = want_count(w, 4, "at MS key K"); !err.empty()) return err;
        auto key = pc_key_by_name(w[3]);
        if (!key) return "unknown key " + replay_quote(w[3]);
        e.kind = replay_event::key;
        // The meaning of a and b depends on kind: scan code and character for a key, x and y for a
        // move or click, and the button bit in a alone for down and up.
        e.a = key->scan;
        e.b = key->ascii;
    } else if (what == "move" || what == "click") {
        if (auto err = want_count(w, 5, what == "move" ? "at MS move X Y" : "at MS click X Y");
            !err.empty())
            return err;
        uint64_t px = 0, py = 0;
        if (!read_number(w[3], 639, px)) return "x must be 0..639, not " + replay_quote(w[3]);
        if (!read_number(w[4], 199, py)) return "y must be 0..199, not " + replay_quote(w[4]);
        e.kind = what == "move" ? replay_event::move : replay_event::click;
        e.a = static_cast<int>(px);
        e.b = static_cast<int>(py);
    } else if (what == "down" || what == "up") {
        if (auto err =
                want_count(w, 4, what == "down" ? "at MS down left|right" : "at MS up left|right");
            !err.empty())
            return err;
        if (!read_button(w[3], e.a))
            return "button must be left or right, not " + replay_quote(w[3]);
        e.kind = what == "down" ? replay_event::down : replay_event::up;
    } else if (what == "shot") {
        if (auto err = want_count(w, 4, "at MS shot FILE.png"); !err.empty()) return err;
        e.kind = replay_event::shot;
        // The name is a single word, so it cannot contain blanks.
        e.file = w[3];
    } else {
        return "unknown event " + replay_quote(what);
    }
    script.events.push_back(std::move(e));
    return {};
}

bool parse_replay_script(std::istream& in, replay_script& script, std::string& error) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string what = parse_replay_line(line, script);
        if (!what.empty()) {
            // The first bad line ends the parse. Events from the lines before it stay in script,
            // which is therefore complete only when the result is true.
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        }
    }
    return true;
}

std::string replay_quote(const std::string& text, size_t shown) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < shown; ++i) {
        // Unsigned, so that a byte from 0x80 up is not sign-extended when printed: 0xE9 comes out
        // as \xe9.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    out += '"';
    // shown limits the bytes taken from text, not the length of the result, since an escaped byte
    // takes up to four characters.
    if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void schedule_replay_script(const replay_script& script) {
    // Every event the machine will apply, a click as its three, in script order; one stable
    // sort then puts them in time order with equal times in script order, and the machine takes
    // them in that order, each at the end of its list.
    struct timed {
        uint64_t ms;
        // Points into script.events, which is not changed while order is in use.
        const replay_event* event;
        enum { whole, click_move, click_down, click_up } part;
    };
    std::vector<timed> order;
    // Only a starting size: 9 events reserve 9 + 18 / 3 = 15 places, and the vector grows when
    // many of them are clicks.
    order.reserve(script.events.size() + 2 * script.events.size() / 3);
    for (const replay_event& e : script.events) {
        if (e.kind == replay_event::click) {
            order.push_back({e.ms, &e, timed::click_move});
            order.push_back({e.ms, &e, timed::click_down});
            // The release has its own later time, so an event scripted between press and release
            // is sorted between them.
            order.push_back({e.ms + replay_click_ms, &e, timed::click_up});
        } else {
            order.push_back({e.ms, &e, timed::whole});
        }
    }
    // The move and the press of a click share one time. Stability keeps the move first, so that
    // the button goes down at the click's own position.
    std::stable_sort(order.begin(), order.end(),
                     [](const timed& l, const timed& r) { return l.ms < r.ms; });

    for (const timed& t : order) {
        const replay_event& e = *t.event;
        switch (e.kind) {
            case replay_event::key:
                vm_key_at(t.ms, static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b));
                break;
            case replay_event::move:
                vm_move_at(t.ms, e.a, e.b);
                break;
            case replay_event::down:
                vm_button_at(t.ms, e.a, true);
                break;
            case replay_event::up:
                vm_button_at(t.ms, e.a, false);
                break;
            case replay_event::click:
                // The two parts left after the move are press and release, both with bit 1, the
                // left button as in read_button.
                if (t.part == timed::click_move)
                    vm_move_at(t.ms, e.a, e.b);
                else
                    vm_button_at(t.ms, 1, t.part == timed::click_down);
                break;
            case replay_event::shot:
                vm_shot_at(t.ms, e.file);
                break;
        }
    }
    // Without an until line no stop is scheduled here.
    if (script.until_ms) vm_stop_at(*script.until_ms);
}
