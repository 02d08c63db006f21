// Where every click and key of the menus, options and pages leads: the tone heard on the way
// and the next picture opened, run through one helper from a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/machine_fixture.h"

namespace {

// One thing the player does. Clicks are at screen pixels (0..319, 0..199).
struct act {
    enum kind_type { click, right_click, both_click, key } kind;
    int px = 0, py = 0;
    std::string key_name;
    uint64_t hold_ms = 100;
};
act Click(int px, int py) { return {act::click, px, py, {}}; }
// A quick click, let go before the next screen polls: the options screen polls at once, and a
// button still held there acts on its zones.
act Quick_Click(int px, int py) { return {act::click, px, py, {}, 30}; }
act Right_Click(int px, int py) { return {act::right_click, px, py, {}}; }
act Both_Click(int px, int py) { return {act::both_click, px, py, {}}; }
act Key(const std::string& name) { return {act::key, 0, 0, name}; }

constexpr const char* nothing = "";        // no picture opened within the wait
constexpr const char* ends = "(the end)";  // the program ends with status 0

struct nav_case {
    const char* name;
    next_screen (*start)();
    std::vector<act> before;  // what brings the screen up from start
    act event;
    unsigned tone;     // Hz of the 100 ms tone that starts at the event; 0: none
    unsigned takes;    // ms the tone (or its silence) lasts before the next screen starts
    const char* next;  // the next picture opened, nothing, or ends
};

// The first action falls well after any screen's opening waits; each later one after any
// transition and tone of the one before.
constexpr uint64_t first_act_ms = 2000;
constexpr uint64_t act_pitch_ms = 3000;
constexpr uint64_t watch_ms = 3000;

void Schedule(const act& a, uint64_t ms) {
    switch (a.kind) {
        case act::click:
            Click_At(ms, a.px, a.py, left_button, a.hold_ms);
            break;
        case act::right_click:
            Click_At(ms, a.px, a.py, right_button);
            break;
        case act::both_click:
            Click_At(ms, a.px, a.py, left_button | right_button);
            break;
        case act::key:
            Type_At(ms, a.key_name);
            break;
    }
}

void Check_Case(const nav_case& c) {
    SCOPED_TRACE(c.name);
    Boot();
    uint64_t ms = first_act_ms;
    for (const act& a : c.before) {
        Schedule(a, ms);
        ms += act_pitch_ms;
    }
    const uint64_t event_ms = ms;
    Schedule(c.event, event_ms);
    vm_stop_at(event_ms + watch_ms);
    const vm_outcome outcome = Run_Program_From(c.start);

    if (c.tone != 0) {
        EXPECT_NE(Tone_Between(event_ms, event_ms + 2, c.tone), nullptr)
            << "no " << c.tone << " Hz tone at the event";
    } else {
        for (unsigned freq : {100u, 200u, 300u, 400u, 500u, 600u, 700u, 800u}) {
            const vm_tone* t = Tone_Between(event_ms, event_ms + 2, freq);
            EXPECT_TRUE(t == nullptr || t->length_ms == 80)
                << "a " << freq << " Hz choice tone at the event";
        }
    }

    if (c.next == ends) {
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_GE(outcome.end_ms, event_ms + c.takes);
        // The boss key leaves at once: no fade, no tone, no page.
        if (c.takes == 0) {
            EXPECT_LE(outcome.end_ms, event_ms + 5);
        }
        EXPECT_EQ(vm_video_mode(), 3);
        return;
    }
    EXPECT_TRUE(outcome.stopped) << "the program ended at " << outcome.end_ms << " ms";
    const vm_file_open* next = First_Open_From(event_ms);
    if (std::string(c.next).empty()) {
        EXPECT_EQ(next, nullptr) << "opened " << next->name << " at " << next->ms << " ms";
        return;
    }
    ASSERT_NE(next, nullptr) << "no picture opened after the event";
    EXPECT_EQ(next->name, c.next);
    // The next screen starts when the tone ends. The options screen and the notice first wait
    // for the tick counter to move on twice, and a blink's 80 ms tone falling in that wait
    // lengthens it.
    uint64_t earliest = event_ms + c.takes;
    uint64_t latest = earliest + 4;  // a poll or two; an extended key takes two reads
    const std::string name = c.next;
    if (name == "tqoptns.pcx" || name == "tqunavai.pcx") {
        const uint64_t wait_from = earliest;
        earliest = Ms_When_Ticks_Moved(wait_from, 2);
        latest = earliest + 4;
        // A blink lights its light when its tone (heard or not) has taken its 80 ms.
        for (const vm_palette_write& w : vm_palette_writes()) {
            if (w.reg < 220 || w.reg > 231 || w.ms < wait_from + 80 || w.ms > earliest + 80)
                continue;
            const RGB_color& light = Color_Button[w.reg - 220];
            if (w.red == light.red_on && w.green == light.green_on && w.blue == light.blue_on) {
                latest += 80;
            }
        }
    }
    EXPECT_GE(next->ms, earliest - 2) << "the next screen's picture came too early";
    EXPECT_LE(next->ms, latest) << "the next screen's picture came too late";
}

const act to_quit = Click(menu::x, menu::quit);
const act to_board = Click(menu::x, menu::new_game);
const act to_options = Quick_Click(menu::x, menu::options);
const act to_notice = Click(board::x, board::six);

const nav_case cases[] = {
    // The main menu.
    {"menu: new game", Main_Menu, {}, Click(menu::x, menu::new_game), 0, 0, "tqdiff.pcx"},
    {"menu: instructions", Main_Menu, {}, Click(menu::x, menu::instructions), 0, 0, "tqinst1.pcx"},
    {"menu: options", Main_Menu, {}, Quick_Click(menu::x, menu::options), 0, 0, "tqoptns.pcx"},
    {"menu: information", Main_Menu, {}, Click(menu::x, menu::info), 600, 100, "tqordr1.pcx"},
    {"menu: hall of fame", Main_Menu, {}, Click(menu::x, menu::fame), 700, 100, "lumofame.pcx"},
    {"menu: quit", Main_Menu, {}, Click(menu::x, menu::quit), 800, 100, "mainquit.pcx"},
    {"menu: beside the zones", Main_Menu, {}, Click(50, menu::options), 0, 0, nothing},
    {"menu: right button", Main_Menu, {}, Right_Click(menu::x, menu::info), 0, 0, nothing},
    {"menu: both buttons", Main_Menu, {}, Both_Click(menu::x, menu::info), 0, 0, nothing},
    {"menu: Q", Main_Menu, {}, Key("q"), 0, 0, "mainquit.pcx"},
    {"menu: PgDn acts as Q", Main_Menu, {}, Key("PGDN"), 0, 0, "mainquit.pcx"},
    {"menu: M", Main_Menu, {}, Key("M"), 0, 0, nothing},
    {"menu: other key", Main_Menu, {}, Key("x"), 0, 0, nothing},
    {"menu: B", Main_Menu, {}, Key("b"), 0, 0, ends},
    {"menu: F8 acts as B", Main_Menu, {}, Key("F8"), 0, 0, ends},

    // The quit screen.
    {"quit: yes",
     Main_Menu,
     {to_quit},
     Click(quit_screen::x, quit_screen::yes),
     100,
     100,
     "tqordr5.pcx"},
    {"quit: no",
     Main_Menu,
     {to_quit},
     Click(quit_screen::x, quit_screen::no),
     300,
     100,
     "tqmain.pcx"},
    {"quit: between the zones", Main_Menu, {to_quit}, Click(quit_screen::x, 112), 0, 0, nothing},
    {"quit: Q does nothing", Main_Menu, {to_quit}, Key("Q"), 0, 0, nothing},
    {"quit: B", Main_Menu, {to_quit}, Key("B"), 0, 0, ends},

    // The difficulty screen and its notice.
    {"board: four lights",
     Main_Menu,
     {to_board},
     Click(board::x, board::four),
     100,
     100,
     "tqbkgd.pcx"},
    {"board: six lights",
     Main_Menu,
     {to_board},
     Click(board::x, board::six),
     200,
     100,
     "tqunavai.pcx"},
    {"board: eight lights",
     Main_Menu,
     {to_board},
     Click(board::x, board::eight),
     300,
     100,
     "tqunavai.pcx"},
    {"board: twelve lights",
     Main_Menu,
     {to_board},
     Click(board::x, board::twelve),
     400,
     100,
     "tqunavai.pcx"},
    {"board: row 70 is six lights",
     Main_Menu,
     {to_board},
     Click(board::x, 70),
     200,
     100,
     "tqunavai.pcx"},
    {"board: back", Main_Menu, {to_board}, Click(board::x, board::back), 0, 0, "tqmain.pcx"},
    {"board: Q", Main_Menu, {to_board}, Key("q"), 0, 0, "mainquit.pcx"},
    {"notice: space", Main_Menu, {to_board, to_notice}, Key("SPACE"), 0, 0, "tqdiff.pcx"},
    {"notice: M", Main_Menu, {to_board, to_notice}, Key("m"), 0, 0, "tqdiff.pcx"},
    {"notice: Q", Main_Menu, {to_board, to_notice}, Key("Q"), 0, 0, "mainquit.pcx"},
    {"notice: a click",
     Main_Menu,
     {to_board, to_notice},
     Click(board::x, board::back),
     0,
     0,
     nothing},
    {"notice: B", Main_Menu, {to_board, to_notice}, Key("b"), 0, 0, ends},

    // The options screen, its two pages and the sound screen.
    {"options: normal",
     Main_Menu,
     {to_options},
     Click(options::x, options::normal),
     400,
     100,
     "norm.pcx"},
    {"options: advanced",
     Main_Menu,
     {to_options},
     Click(options::x, options::advanced),
     500,
     100,
     "advanced.pcx"},
    {"options: sound",
     Main_Menu,
     {to_options},
     Click(options::x, options::sound),
     600,
     100,
     "tqsound.pcx"},
    {"options: back",
     Main_Menu,
     {to_options},
     Click(options::x, options::back),
     0,
     0,
     "tqmain.pcx"},
    {"options: row 108 is no zone", Main_Menu, {to_options}, Click(options::x, 108), 0, 0, nothing},
    {"options: other key shows it anew", Main_Menu, {to_options}, Key("x"), 0, 0, "tqoptns.pcx"},
    {"options: M shows it anew", Main_Menu, {to_options}, Key("M"), 0, 0, "tqoptns.pcx"},
    {"options: Q", Main_Menu, {to_options}, Key("Q"), 0, 0, "mainquit.pcx"},
    {"normal page: its OK",
     Main_Menu,
     {to_options, Click(options::x, options::normal)},
     Click(options::x, options::normal),
     0,
     0,
     "tqoptns.pcx"},
    {"normal page: other zones do nothing",
     Main_Menu,
     {to_options, Click(options::x, options::normal)},
     Click(options::x, options::back),
     0,
     0,
     nothing},
    {"normal page: any key",
     Main_Menu,
     {to_options, Click(options::x, options::normal)},
     Key("ENTER"),
     0,
     0,
     "tqoptns.pcx"},
    {"advanced page: its OK",
     Main_Menu,
     {to_options, Click(options::x, options::advanced)},
     Click(options::x, options::normal),
     0,
     0,
     "tqoptns.pcx"},
    {"advanced page: Q",
     Main_Menu,
     {to_options, Click(options::x, options::advanced)},
     Key("q"),
     0,
     0,
     "mainquit.pcx"},
    {"sound: on",
     Main_Menu,
     {to_options, Click(options::x, options::sound)},
     Click(sound_choice::x, sound_choice::on),
     100,
     100,
     "tqoptns.pcx"},
    {"sound: off is 250 ms of silence",
     Main_Menu,
     {to_options, Click(options::x, options::sound)},
     Click(sound_choice::x, sound_choice::off),
     0,
     250,
     "tqoptns.pcx"},
    {"sound: Q",
     Main_Menu,
     {to_options, Click(options::x, options::sound)},
     Key("Q"),
     0,
     0,
     "mainquit.pcx"},

    // The pages.
    {"instructions: a key turns the page",
     Main_Menu,
     {Click(menu::x, menu::instructions)},
     Key("x"),
     0,
     0,
     "tqinst2.pcx"},
    {"instructions: Q",
     Main_Menu,
     {Click(menu::x, menu::instructions)},
     Key("q"),
     0,
     0,
     "mainquit.pcx"},
    {"instructions: the seventh page's key",
     Instructions,
     {Key("a"), Key("a"), Key("a"), Key("a"), Key("a"), Key("a")},
     Key("a"),
     0,
     0,
     "tqmain.pcx"},
    {"information: M turns the page", Order_Info, {}, Key("m"), 0, 0, "tqordr2.pcx"},
    {"information: the sixth page's key",
     Order_Info,
     {Key("a"), Key("a"), Key("a"), Key("a"), Key("a")},
     Key("a"),
     0,
     0,
     "tqmain.pcx"},
    {"information: B", Order_Info, {Key("a")}, Key("B"), 0, 0, ends},
    {"intro: Q", Intro, {}, Key("q"), 0, 0, "mainquit.pcx"},
    {"intro: its second page", Intro, {}, Key("SPACE"), 0, 0, nothing},
    {"intro: the second page's key", Intro, {Key("a")}, Key("a"), 0, 0, "tqmain.pcx"},

    // The hall of fame.
    {"fame: a click anywhere",
     Main_Menu,
     {Click(menu::x, menu::fame)},
     Click(5, 195),
     0,
     0,
     "tqmain.pcx"},
    {"fame: right button",
     Main_Menu,
     {Click(menu::x, menu::fame)},
     Right_Click(160, 100),
     0,
     0,
     nothing},
    {"fame: both buttons",
     Main_Menu,
     {Click(menu::x, menu::fame)},
     Both_Click(160, 100),
     0,
     0,
     nothing},
    {"fame: Q", Main_Menu, {Click(menu::x, menu::fame)}, Key("Q"), 0, 0, "mainquit.pcx"},
    {"fame: other key", Main_Menu, {Click(menu::x, menu::fame)}, Key("x"), 0, 0, nothing},

    // The two last pages.
    {"last pages: Q turns the first", End_Game, {}, Key("Q"), 0, 0, "tqordr6.pcx"},
    {"last pages: the second page's key", End_Game, {Key("a")}, Key("q"), 0, 1600, ends},
    {"last pages: B", End_Game, {}, Key("b"), 0, 0, ends},
};

TEST(NavigationTest, EveryClickAndKeyLeadsWhereTheTablesSay) {
    for (const nav_case& c : cases) Check_Case(c);
}

}  // namespace
