// The replay tool's scripts: good and bad lines, line numbers in errors, and the events they
// put on the virtual machine.
#include "machine/virtual/replay_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

// For keys, a is the scan code and b the character: b and B share scan code 0x30 and differ in b
// alone, while F8 and pgdn have no character and give 0. For move and click the pair is x and y.
// For down and up, a is the button's bit, 1 for left and 2 for right.
TEST(ReplayScriptTest, GoodLines) {
    struct case_ {
        const char* line;
        replay_event::kind_type kind;
        uint64_t ms;
        int a, b;
    };
    const case_ cases[] = {
        {"at 0 key b", replay_event::key, 0, 0x30, 'b'},
        {"at 10 key B", replay_event::key, 10, 0x30, 'B'},
        {"at 15 key #", replay_event::key, 15, 0x04, '#'},
        {"  at 20   key   F8  ", replay_event::key, 20, 0x42, 0},
        {"at 30 key pgdn", replay_event::key, 30, 0x51, 0},
        {"at 40 key SPACE", replay_event::key, 40, 0x39, ' '},
        {"at 50 move 639 199", replay_event::move, 50, 639, 199},
        {"at 60 move 0 0", replay_event::move, 60, 0, 0},
        {"at 70 down left", replay_event::down, 70, 1, 0},
        {"at 80 up right", replay_event::up, 80, 2, 0},
        {"at 90 click 320 100\r", replay_event::click, 90, 320, 100},
        {"at 86400000 key a", replay_event::key, 86'400'000, 0x1E, 'a'},  // the latest time
    };
    // A fresh script per line means the size check below counts what this one line added.
    for (const case_& c : cases) {
        replay_script script;
        EXPECT_EQ(parse_replay_line(c.line, script), "") << c.line;
        // This has to be an ASSERT: with no event, events[0] on the next line would read past the
        // end of the vector.
        ASSERT_EQ(script.events.size(), 1u) << c.line;
        const replay_event& e = script.events[0];
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.ms, c.ms) << c.line;
        EXPECT_EQ(e.a, c.a) << c.line;
        // A button event has its whole meaning in a, so b is left open for down and up.
        if (c.kind != replay_event::down && c.kind != replay_event::up) {
            EXPECT_EQ(e.b, c.b) << c.line;
        }
    }

    // One script is shared from here to the end of the test. The count of 1 checked below
    // therefore shows that blank lines and comments added nothing, and that until sets until_ms
    // instead of adding an event.
    replay_script script;
    for (const char* quiet_line : {"", "   ", "# a comment", "   # indented comment"}) {
        EXPECT_EQ(parse_replay_line(quiet_line, script), "") << quiet_line;
    }
    EXPECT_EQ(parse_replay_line("at 100 shot menu.png", script), "");
    EXPECT_EQ(parse_replay_line("until 5000", script), "");
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].file, "menu.png");
    ASSERT_TRUE(script.until_ms.has_value());
    EXPECT_EQ(*script.until_ms, 5000u);
}

// A refused line returns a message and must leave events empty. The ranges are probed one step
// past their ends: 640 where 639 is the last x, 200 where 199 is the last y, 86400001 where
// 86400000 is the last time.
TEST(ReplayScriptTest, BadLines) {
    struct case_ {
        const char* line;
        const char* complaint;  // part of the message
    };
    // The twenty-digit time is too large for 64 bits, yet it must get the same range message as
    // 86400001, not "bad time" and not a wrapped value.
    const case_ cases[] = {
        {"when 5 key a", "unknown line"},
        {"at", "expected"},
        {"at 5", "expected"},
        {"at -5 key a", "bad time"},
        {"at 5ms key a", "bad time"},
        {"at 99999999999999999999 key a", "is past the longest run, 86400000 ms (24 hours)"},
        {"at 86400001 key a", "time \"86400001\" is past the longest run"},
        {"until 86400001", "past the longest run"},
        {"at 5 press a", "unknown event"},
        {"at 5 key", "at MS key K"},
        {"at 5 key F11", "unknown key"},
        {"at 5 key a b", "at MS key K"},
        {"at 5 move 640 10", "x must be 0..639"},
        {"at 5 move 10 200", "y must be 0..199"},
        {"at 5 move -1 10", "x must be"},
        {"at 5 move 10", "at MS move X Y"},
        {"at 5 click 1 2 3", "at MS click X Y"},
        {"at 5 down middle", "left or right"},
        {"at 5 up", "at MS up left|right"},
        {"at 5 shot", "at MS shot FILE.png"},
        {"at 5 shot a b.png", "at MS shot FILE.png"},
        {"until", "until MS"},
        {"until soon", "bad time"},
        {"until 5 6", "until MS"},
        {"at 5 key a # no trailing comments", "at MS key K"},
    };
    for (const case_& c : cases) {
        replay_script script;
        const std::string error = parse_replay_line(c.line, script);
        // A search for a part leaves the rest of the wording free to change; the full message is
        // printed when the part is absent.
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.line << " -> " << error;
        EXPECT_TRUE(script.events.empty()) << c.line;
    }
}

TEST(ReplayScriptTest, MessagesQuoteAShortEscapedPartOfTheText) {
    // The texts are std::string because one holds a zero byte, which would end a C string early;
    // its length, 8, is given by hand for the same reason.
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"F11", "\"F11\""},
        {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"\x1b[31mred\x7f\xff", "\"\\x1b[31mred\\x7f\\xff\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {std::string(24, 'x'), "\"" + std::string(24, 'x') + "\""},
        {std::string(25, 'x'), "\"" + std::string(24, 'x') + "\"... (25 bytes)"},
    };
    // Up to 24 bytes are quoted whole. With 25, the first 24 are shown, followed by dots and the
    // full length. The limit counts bytes of the text, not of its escapes.
    for (const auto& c : cases) EXPECT_EQ(replay_quote(c.text), c.quoted) << c.quoted;

    // A huge word and control bytes in a bad line: the message stays short and plain.
    for (const std::string& word : {std::string(10'000'000, 'k'), std::string("\x1b]0;x\x07")}) {
        replay_script script;
        const std::string error = parse_replay_line("at 5 key " + word, script);
        EXPECT_LT(error.size(), 80u) << error.substr(0, 200);
        // The test holds whether char is signed or not: a byte such as 0xFF is either negative and
        // below 0x20, or 255 and above 0x7E.
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char c) {
            return c >= 0x20 && c < 0x7F;
        })) << error;
    }
}

TEST(ReplayScriptTest, ErrorsNameTheLineNumber) {
    std::istringstream in("# start\nat 0 key a\n\nuntil 100\nuntil 200\nat 1 key b\n");
    replay_script script;
    std::string error;
    EXPECT_FALSE(parse_replay_script(in, script, error));
    EXPECT_EQ(error, "line 5: until given twice");
}

TEST(ReplayScriptTest, ScheduledScriptDrivesTheMachine) {
    std::istringstream in(
        "at 200 key RIGHT\n"
        "at 100 click 640 0\n"  // out of range: refused
        "until 1000\n");
    replay_script script;
    std::string error;
    ASSERT_FALSE(parse_replay_script(in, script, error));
    // rfind with position 0 matches at the start only, so this checks the prefix and leaves the
    // complaint itself open.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;

    std::istringstream good(
        "at 200 key RIGHT\n"
        "at 100 click 600 150\n"
        "at 100 down right\n"
        "until 1000\n");
    // The refused text had a good first line, so the script is emptied before it is used again; an
    // event left over from it would be scheduled too.
    script = {};
    ASSERT_TRUE(parse_replay_script(good, script, error)) << error;
    vm_reset();
    schedule_replay_script(script);
    std::vector<int> buttons_seen;
    std::vector<int> keys;
    // The loop has no exit of its own. The run ends because the script says until 1000, which is
    // what stopped and end_ms confirm.
    const vm_outcome outcome = vm_run([&] {
        for (;;) {
            REGS r{};
            // Function 3 of the mouse interrupt reports the buttons in bx, bit 0 for left and bit
            // 1 for right.
            r.x.ax = 3;
            int86(0x33, &r, &r);
            if (buttons_seen.empty() || buttons_seen.back() != r.x.bx) {
                buttons_seen.push_back(r.x.bx);
            }
            while (kbhit()) keys.push_back(getch());
        }
    });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.end_ms, 1000u);
    // At 100 ms the click presses left and the next line presses right, so the program sees 1 + 2
    // = 3 in one step. At 200 ms the click's release clears left and leaves 2.
    EXPECT_EQ(buttons_seen, (std::vector<int>{0, 3, 2})) << "left up again 100 ms later";
    EXPECT_EQ(mouse_x(), 600);
    EXPECT_EQ(mouse_y(), 150);
    // RIGHT has no character, so getch gives 0 first and the scan code 0x4D on the next call.
    EXPECT_EQ(keys, (std::vector<int>{0, 0x4D}));
}

// Events are put in time order once; at equal times the script's order holds, and a click's
// release, 100 ms on, comes after what the script gave for that moment before the click.
TEST(ReplayScriptTest, EventsApplyInTimeOrderAndEqualTimesInScriptOrder) {
    std::istringstream in(
        "at 300 key c\n"
        "at 100 key a\n"
        "at 200 down left\n"  // comes before the click's own release at 200: left ends up
        "at 100 click 10 20\n"
        "at 300 key d\n"
        "at 100 key b\n"
        "at 200 key e\n"
        "until 1000\n");
    replay_script script;
    std::string error;
    ASSERT_TRUE(parse_replay_script(in, script, error)) << error;
    vm_reset();
    schedule_replay_script(script);
    std::vector<int> keys;
    // Starting with 0 keeps back() valid on the first pass and stands for no button pressed.
    std::vector<int> buttons{0};  // each change of the buttons
    vm_run([&] {
        for (;;) {
            REGS r{};
            r.x.ax = 3;
            int86(0x33, &r, &r);
            if (r.x.bx != buttons.back()) buttons.push_back(r.x.bx);
            while (kbhit()) keys.push_back(getch());
        }
    });
    // Sorted by time the keys are a and b at 100, e at 200, c and d at 300; within a pair the
    // script's order decides.
    EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 'e', 'c', 'd'}));
    // At 200 ms the scripted press finds left already down and changes nothing, then the click's
    // release lifts it. In the opposite order left would stay down and the list would end in 1.
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 0}));
}

}  // namespace
