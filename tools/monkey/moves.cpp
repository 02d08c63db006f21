// What the monkey does: moves of every kind at random, a guide on the menus that leads into
// games, and an expert who plays some games well enough to reach their far end.
#include <iterator>

#include "base/state.h"
#include "machine/common/pc_keys.h"
#include "tools/monkey/monkey.h"

namespace {

// How often things happen. A tick without a move lets the screens and the lights go on.
constexpr double idle_chance = 0.35;
constexpr double boss_key_chance = 1.0 / 700;  // of the keys typed at random: B, the way out
constexpr double guided_chance = 0.7;          // a move of the guide's, while it has a goal
constexpr double play_goal_chance = 0.55;      // on the main menu: into a game
constexpr double style_goal_chance = 0.15;     // on the main menu: the options first
constexpr double expert_chance = 0.45;         // of the games: played well
constexpr double expert_right_chance = 0.998;  // the expert's answer is the step's light
constexpr double expert_noise_chance = 0.02;   // the expert does something else
constexpr double chaotic_right_chance = 0.4;   // a chaotic game's answer is the right light

namespace zone {
constexpr int go_on = 7, second_half = 12;
constexpr int new_game = 0, options = 2, four_lights = 0, normal = 0, advanced = 1,
              options_back = 3;
}  // namespace zone

constexpr const char* control_keys[] = {"SPACE", "ENTER", "ESC", "BACKSPACE", "TAB"};
// An extended key reaches the program as 0 and then its scan code, which is read like a
// character: F8's is B (the way out), PgDn's Q and Right's M. These are the extended keys that
// neither leave the program nor open the quit screen.
constexpr const char* staying_extended_keys[] = {"UP",   "DOWN", "LEFT", "RIGHT", "HOME", "END",
                                                 "PGUP", "INS",  "DEL",  "F1",    "F2",   "F3",
                                                 "F4",   "F5",   "F6",   "F7",    "F9",   "F10"};

template <size_t n>
void Named_Key(monkey_hand& h, uint64_t now, const char* const (&names)[n]) {
    const char* name = names[Below(h.rng, static_cast<int>(n))];
    const auto k = pc_key_by_name(name);
    Type(h, now, k->scan, k->ascii, name);
}

// Any extended key: PgDn as often as each of the others, F8 (B) as rarely as B itself.
void Extended_Key(monkey_hand& h, uint64_t now) {
    constexpr int staying = static_cast<int>(std::size(staying_extended_keys));
    if (Chance(h.rng, boss_key_chance)) {
        Type(h, now, pc_key_by_name("F8")->scan, 0, "F8");
    } else if (Below(h.rng, staying + 1) == 0) {
        Type(h, now, pc_key_by_name("PGDN")->scan, 0, "PGDN");
    } else {
        Named_Key(h, now, staying_extended_keys);
    }
}

// A printable key; B only rarely, and never where the way out would spoil the game. Q opens
// the quit screen from most screens, so the expert leaves it out too.
void Printable_Key(monkey_hand& h, uint64_t now, bool may_leave) {
    if (may_leave && Chance(h.rng, boss_key_chance)) {
        Type_Char(h, now, Chance(h.rng, 0.5) ? 'B' : 'b');
        return;
    }
    char c;
    do {
        c = static_cast<char>(Between(h.rng, 33, 126));
    } while (c == 'B' || c == 'b' || (!may_leave && (c == 'Q' || c == 'q')));
    Type_Char(h, now, c);
}

void Click_At(monkey_hand& h, uint64_t now, driver_point p) {
    Click(h, now, p.x639, p.y, Between(h.rng, 30, 200));
}

void Click_Zone(monkey_hand& h, uint64_t now, const screen& table, int z) {
    Click_At(h, now, Inside(h.rng, table.screen_button[z]));
}

enum class move_kind : uint8_t {
    in_zone,
    beside_zone,
    anywhere,
    held,
    right,
    both,
    move,
    printable,
    control,
    extended,
    burst,
};

struct weighted_move {
    int weight;
    move_kind kind;
};

constexpr weighted_move chaos_moves[] = {
    {30, move_kind::in_zone}, {12, move_kind::beside_zone}, {6, move_kind::anywhere},
    {5, move_kind::held},     {4, move_kind::right},        {4, move_kind::both},
    {5, move_kind::move},     {20, move_kind::printable},   {5, move_kind::control},
    {7, move_kind::extended}, {2, move_kind::burst},
};

move_kind Pick(monkey_rng& r) {
    int total = 0;
    for (const weighted_move& m : chaos_moves) total += m.weight;
    int pick = Below(r, total);
    for (const weighted_move& m : chaos_moves) {
        if (pick < m.weight) return m.kind;
        pick -= m.weight;
    }
    return move_kind::move;
}

// A zone of the table; on the game screen the lights as often as the panel.
int Some_Zone(monkey_rng& r, const screen& table, monkey_screen s) {
    if (s == monkey_screen::game && Chance(r, 0.5)) return Below(r, 4);
    return Below(r, table.num_buttons);
}

driver_point Point_For(monkey_rng& r, const screen* table, monkey_screen s, bool inside) {
    if (table == nullptr || table->num_buttons == 0) return Anywhere(r);
    const button& b = table->screen_button[Some_Zone(r, *table, s)];
    return inside ? Inside(r, b) : Beside(r, b, false);
}

// Any kind of move, with no regard for what it leads to.
void Chaos_Move(monkey_hand& h, const monkey_view& v, uint64_t now, bool may_leave) {
    const screen* table = Zones_Of(v.screen);
    monkey_rng& r = h.rng;
    switch (Pick(r)) {
        case move_kind::in_zone:
            Click_At(h, now, Point_For(r, table, v.screen, true));
            break;
        case move_kind::beside_zone:
            Click_At(h, now, Point_For(r, table, v.screen, false));
            break;
        case move_kind::anywhere:
            Click_At(h, now, Anywhere(r));
            break;
        case move_kind::held: {
            const driver_point p = Point_For(r, table, v.screen, true);
            Click(h, now, p.x639, p.y, Between(r, 300, 3000));
            break;
        }
        case move_kind::right: {
            const driver_point p = Point_For(r, table, v.screen, true);
            Click_Buttons(h, now, p.x639, p.y, 2, Between(r, 30, 600));
            break;
        }
        case move_kind::both: {
            const driver_point p = Point_For(r, table, v.screen, true);
            Click_Buttons(h, now, p.x639, p.y, 3, Between(r, 30, 600));
            break;
        }
        case move_kind::move: {
            const driver_point p = Anywhere(r);
            Move(h, now, p.x639, p.y);
            break;
        }
        case move_kind::printable:
            Printable_Key(h, now, may_leave);
            break;
        case move_kind::control:
            Named_Key(h, now, control_keys);
            break;
        case move_kind::extended:
            if (may_leave) {
                Extended_Key(h, now);
            } else {
                Named_Key(h, now, staying_extended_keys);
            }
            break;
        case move_kind::burst:
            // More keys than the buffer holds, some of them lost.
            for (int n = Between(r, 3, 20); n > 0; --n) {
                if (Chance(r, 0.7)) {
                    Printable_Key(h, now, may_leave);
                } else if (may_leave) {
                    Extended_Key(h, now);
                } else {
                    Named_Key(h, now, staying_extended_keys);
                }
            }
            break;
    }
}

bool Awaits_Answer(const half_state& g) {
    return g.phase == half_phase::answer && BUTTON_PRESSED == 99 && HIT_CORRECT == 0;
}

void Answer(monkey_hand& h, uint64_t now, const half_state& g, bool right) {
    const int light = right ? g.pattern[g.k] : (g.pattern[g.k] + Between(h.rng, 1, 3)) % 4;
    const driver_point p = Inside(h.rng, gameA_play_screen.screen_button[light]);
    Click(h, now, p.x639, p.y, Between(h.rng, 40, 150));
}

// The expert plays on: the right light nearly always, GO ON after a miss, a key on the
// half-game picture, either way on at the half-game point, and a click on the winner picture.
// Now and then it does something that changes nothing for good (speed, TWICE, the pause, the
// sound, other buttons, the picture beside the lights).
void Expert_Move(monkey_hand& h, const monkey_view& v, uint64_t now) {
    monkey_rng& r = h.rng;
    if (v.paused) {
        Printable_Key(h, now, false);
        return;
    }
    if (v.screen == monkey_screen::winner) {
        Click_At(h, now, Anywhere(r));
        return;
    }
    if (v.screen == monkey_screen::half_game || v.half == nullptr) {
        if (v.half != nullptr && v.half->phase == half_phase::half_game_picture)
            Printable_Key(h, now, false);
        return;
    }
    const half_state& g = *v.half;
    if (Chance(r, expert_noise_chance)) {
        const screen& t = gameA_play_screen;
        switch (Below(r, 7)) {
            case 0:
                Click_Zone(h, now, t, 4);  // speed
                break;
            case 1:
                Click_Zone(h, now, t, 5);  // TWICE
                break;
            case 2:
                Click_Zone(h, now, t, 11);  // the pause: a key follows when the lights are dim
                break;
            case 3:
                Type_Char(h, now, Chance(r, 0.5) ? 'M' : 'm');
                break;
            case 4: {
                // The right button on a light; both on speed or TWICE, where the left one
                // alone for a moment does no harm.
                const bool both = Chance(r, 0.5);
                const driver_point p =
                    Inside(r, t.screen_button[both ? Between(r, 4, 5) : Below(r, 4)]);
                Click_Buttons(h, now, p.x639, p.y, both ? 3 : 2, Between(r, 30, 300));
                break;
            }
            case 5:
                Click_At(h, now, Beside(r, t.screen_button[Below(r, 4)], true));
                break;
            default:
                Named_Key(h, now, staying_extended_keys);
                break;
        }
        return;
    }
    switch (g.phase) {
        case half_phase::answer:
            if (Awaits_Answer(g)) Answer(h, now, g, Chance(r, expert_right_chance));
            break;
        case half_phase::miss_choice:
            Click_Zone(h, now, gameA_play_screen, zone::go_on);
            break;
        case half_phase::half_game_picture:
            Printable_Key(h, now, false);
            break;
        case half_phase::half_game_choice:
            Click_Zone(h, now, gameA_play_screen, Chance(r, 0.5) ? zone::go_on : zone::second_half);
            break;
        default:
            break;
    }
}

// The guide's move towards its goal, if it has one on this screen.
bool Guided_Move(monkey_hand& h, monkey_mind& m, const monkey_view& v, uint64_t now) {
    monkey_rng& r = h.rng;
    switch (v.screen) {
        case monkey_screen::main_menu:
            if (m.goal == guide_goal::play) {
                Click_Zone(h, now, main_menu_screen, zone::new_game);
                return true;
            }
            if (m.goal == guide_goal::choose_style) {
                Click_Zone(h, now, main_menu_screen, zone::options);
                return true;
            }
            return false;
        case monkey_screen::new_game:
            if (m.goal != guide_goal::play) return false;
            Click_Zone(h, now, new_game_screen, zone::four_lights);
            return true;
        case monkey_screen::options:
            if (m.goal == guide_goal::choose_style) {
                Click_Zone(h, now, options_screen, Chance(r, 0.5) ? zone::normal : zone::advanced);
                m.goal = guide_goal::back_to_menu;
                return true;
            }
            if (m.goal == guide_goal::back_to_menu) {
                Click_Zone(h, now, options_screen, zone::options_back);
                return true;
            }
            return false;
        case monkey_screen::style_page:
            if (m.goal != guide_goal::back_to_menu) return false;
            Click_Zone(h, now, options_screen, 0);  // OK
            return true;
        default:
            return false;
    }
}

bool In_Game(monkey_screen s) {
    return s == monkey_screen::game || s == monkey_screen::half_game || s == monkey_screen::winner;
}

}  // namespace

game_style Choose_Style(monkey_hand& h) {
    return Chance(h.rng, expert_chance) ? game_style::expert : game_style::chaotic;
}

void Arrive(monkey_hand& h, monkey_mind& m, monkey_screen s) {
    switch (s) {
        case monkey_screen::main_menu:
            m.goal = guide_goal::none;
            if (Chance(h.rng, play_goal_chance)) {
                m.goal = guide_goal::play;
            } else if (Chance(h.rng, style_goal_chance)) {
                m.goal = guide_goal::choose_style;
            }
            break;
        case monkey_screen::new_game:
        case monkey_screen::options:
        case monkey_screen::style_page:
            break;  // on the way of a goal
        default:
            m.goal = guide_goal::none;
            break;
    }
}

void Make_Move(monkey_hand& h, monkey_mind& m, const monkey_view& v, uint64_t now) {
    if (Chance(h.rng, idle_chance)) return;
    if (In_Game(v.screen) && v.style == game_style::expert) {
        Expert_Move(h, v, now);
        return;
    }
    if (m.goal != guide_goal::none && Chance(h.rng, guided_chance) && Guided_Move(h, m, v, now))
        return;
    if (v.screen == monkey_screen::game && v.half != nullptr && Awaits_Answer(*v.half) &&
        Chance(h.rng, chaotic_right_chance)) {
        Answer(h, now, *v.half, true);
        return;
    }
    Chaos_Move(h, v, now, true);
}
