// The monkey: the real program on the virtual machine, driven by random but reproducible input.
//
// A probe handler goes on the tick vector before the program starts, so that start-up takes it
// for the handler in place (Old_ISR): every blinker chains to it and every half of the game puts
// it back, so it runs on every tick of every screen. At each tick it looks at what the program
// shows, checks that the run is sound (stack depth, blocks held, the screen or the input
// moving), and schedules the next input on the machine's script a millisecond ahead, as a hand
// would. The same seed always gives the same run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/half.h"
#include "shell/hot_zones.h"

// ---- Random numbers: splitmix64, the same sequence on every platform ------------------------

struct monkey_rng {
    uint64_t state = 0;
};
uint64_t Next(monkey_rng& r);
int Below(monkey_rng& r, int n);                // 0..n-1
int Between(monkey_rng& r, int low, int high);  // low..high
bool Chance(monkey_rng& r, double p);

// ---- The screens, as the pictures opened show them -----------------------------------------

enum class monkey_screen : uint8_t {
    start,  // before the first picture
    intro,
    main_menu,
    new_game,
    notice,
    options,
    style_page,  // normal or advanced play confirmed
    sound,
    instructions,
    information,
    hall_of_fame,
    quit,
    last_pages,
    game,
    half_game,  // the half-game picture
    winner,
    count
};
inline constexpr int monkey_screen_count = static_cast<int>(monkey_screen::count);

const char* Screen_Name(monkey_screen s);
// The screen a file opened brings up, coming from current; nothing for a file that is no
// screen's picture (the sprite sheets, the hall of fame's text, the second intro picture).
std::optional<monkey_screen> Screen_After_Open(monkey_screen current, const std::string& file);
// Whether the screen is one of a sequence of pages, which comes up once for all its pages.
bool Is_Page_Sequence(monkey_screen s);
// The zone table the screen's clicks are tested against; null on a page, which takes only keys.
// The hall of fame and the winner screen have an empty table: a click anywhere is their choice.
const screen* Zones_Of(monkey_screen s);

// ---- The hand: input events on the machine's script, counted ------------------------------

struct monkey_hand {
    monkey_rng rng;
    uint64_t events = 0;         // input events scheduled, over every session
    uint64_t busy_until_ms = 0;  // the events of the last move are still to come until then
    bool trace = false;          // each event on standard error
    uint64_t trace_from = 0;
    std::string last;  // the last move, for messages
};

// A left click at x639, y199 (driver coordinates), the button held hold_ms.
void Click(monkey_hand& h, uint64_t now, int x639, int y199, int hold_ms);
// A click of other buttons (bits: 1 left, 2 right, 3 both); with both, they go down and come up
// in a random order.
void Click_Buttons(monkey_hand& h, uint64_t now, int x639, int y199, int bits, int hold_ms);
void Move(monkey_hand& h, uint64_t now, int x639, int y199);
// A key: a PC scan code and character (0 for an extended key).
void Type(monkey_hand& h, uint64_t now, uint8_t scan, uint8_t ascii, const char* name);
void Type_Char(monkey_hand& h, uint64_t now, char c);

// Points: inside a zone (x doubled to the driver's 0..639), or beside one of its edges: one or
// two pixels outside, or (unless outside_only) the first or second row or column inside.
struct driver_point {
    int x639, y;
};
driver_point Inside(monkey_rng& r, const button& zone);
driver_point Beside(monkey_rng& r, const button& zone, bool outside_only);
driver_point Anywhere(monkey_rng& r);

// ---- The moves: what the monkey does on each screen ----------------------------------------

// How the current game is played: at random, or well enough to get deep into it.
enum class game_style : uint8_t { chaotic, expert };

struct monkey_view {
    monkey_screen screen = monkey_screen::start;
    const half_state* half = nullptr;  // the half in play, if any
    bool paused = false;               // the lights dimmed by the pause
    game_style style = game_style::chaotic;
};

// The guide: on the menus it sometimes steers towards a game, now and then by way of the
// options to choose normal or advanced play.
enum class guide_goal : uint8_t { none, play, choose_style, back_to_menu };

struct monkey_mind {
    guide_goal goal = guide_goal::none;
};

// Makes (or skips) one move for the screen as it is seen at now.
void Make_Move(monkey_hand& h, monkey_mind& m, const monkey_view& v, uint64_t now);
// A new visit of a screen: the guide makes up its mind there.
void Arrive(monkey_hand& h, monkey_mind& m, monkey_screen s);
// The style of a game about to start.
game_style Choose_Style(monkey_hand& h);
