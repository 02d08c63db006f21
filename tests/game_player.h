// A player for the game on the virtual machine, shared by the tests and the benchmarks.
//
// The player watches the game from the timer tick. Set_Up_Player_Machine puts Player_Tick on the
// tick vector before start-up, so that it is the handler the program finds in place (Old_ISR):
// the blinkers chain to it on the menus, and each half puts it back on the tick during play.
// On every tick it looks at the half in play and answers with the mouse and the keys, scheduled
// on the machine's script a millisecond ahead, as a player's hand would. It reads the pattern
// from the half's state; everything else goes through the pointer and the keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/state.h"
#include "game/half.h"
#include "machine/common/backend.h"
#include "machine/common/pc_keys.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "shell/screens.h"

// The BIOS tick counter as it stands, read without a poll (a read through the machine services
// would move the clock).
inline uint16_t Tick_Now() { return static_cast<uint16_t>(machine_ticks_at(backend_now_us())); }

// Zones of the game screen the tests name.
namespace game_zone {
inline constexpr int speed = 4, repeat = 5, menu = 6, go_on = 7, give_up = 8, quit = 9, boss = 10,
                     pause = 11, second_half = 12;
}

// What the player does at a tick.
struct player_move {
    enum kind_type { wait, click, key } kind = wait;
    int zone = -1;        // a click: on the middle of this zone of the game screen, or
    int x639 = 0, y = 0;  // where, in the driver's coordinates
    int hold_ms = 100;    // a click: how long the left button stays down
    char key_char = 0;    // a key: the character typed
};

inline player_move Wait() { return {}; }
inline player_move Click_Point(int x639, int y, int hold_ms = 100) {
    return {player_move::click, -1, x639, y, hold_ms, 0};
}
// The zone is found in the game screen's table as start-up fills it, when the click is made.
inline player_move Click_Zone(int zone, int hold_ms = 100) {
    return {player_move::click, zone, 0, 0, hold_ms, 0};
}
inline player_move Press_Key(char c) { return {player_move::key, -1, 0, 0, 0, c}; }

// Whether the half waits for the click of an answer step.
inline bool Awaits_Answer(const half_state& h) {
    return h.phase == half_phase::answer && BUTTON_PRESSED == 99 && HIT_CORRECT == 0;
}

// A perfect player: the right light at every answer step, a key on the half-game picture, and
// GO ON, continue after a miss (when a test's player makes one).
inline player_move Perfect_Move(const half_state& h) {
    if (Awaits_Answer(h)) return Click_Zone(h.pattern[h.k]);
    if (h.phase == half_phase::miss_choice) return Click_Zone(game_zone::go_on);
    if (h.phase == half_phase::half_game_picture) return Press_Key(' ');
    if (h.phase == half_phase::half_game_choice) return Click_Zone(game_zone::go_on);
    return Wait();
}

// A light other than the step's: a miss.
inline player_move Wrong_Move(const half_state& h) { return Click_Zone((h.pattern[h.k] + 1) % 4); }

struct game_player {
    // The move while a half is in play, and while none is (null: wait).
    std::function<player_move(const half_state&)> in_half = Perfect_Move;
    std::function<player_move()> outside;

    uint64_t busy_until_ms = 0;  // the last move is still on its way
    half_state seen{};           // the half as the last tick saw it
};

inline game_player* the_player = nullptr;

inline void Perform(game_player& p, const player_move& m, uint64_t now) {
    switch (m.kind) {
        case player_move::wait:
            break;
        case player_move::click: {
            int x639 = m.x639, y199 = m.y;
            if (m.zone >= 0) {
                const button& b = gameA_play_screen.screen_button[m.zone];
                x639 = b.xo + b.xf;  // halved: the middle column
                y199 = (b.yo + b.yf) / 2;
            }
            vm_move_at(now + 1, x639, y199);
            vm_button_at(now + 1, 1, true);
            vm_button_at(now + 1 + static_cast<uint64_t>(m.hold_ms), 1, false);
            p.busy_until_ms = now + 1 + static_cast<uint64_t>(m.hold_ms) + 50;
            break;
        }
        case player_move::key: {
            const auto k = pc_key_for_char(m.key_char);
            vm_key_at(now + 1, k ? k->scan : 0, k ? k->ascii : uint8_t(m.key_char));
            p.busy_until_ms = now + 50;
            break;
        }
    }
}

inline void Player_Tick() {
    if (the_player == nullptr) return;
    game_player& p = *the_player;
    const uint64_t now = vm_now_ms();
    const half_state* h = Half_In_Play();
    if (h != nullptr) p.seen = *h;
    if (now < p.busy_until_ms) return;
    if (h != nullptr) {
        Perform(p, p.in_half(*h), now);
    } else if (p.outside) {
        Perform(p, p.outside(), now);
    }
}

// A fresh machine with the painted pictures, and the player on the tick. poll_step_us: how far
// each poll moves the virtual clock.
inline void Set_Up_Player_Machine(game_player& p, const std::string& data_dir,
                                  unsigned poll_step_us = 1000) {
    vm_config config;
    config.data_dir = data_dir;
    config.poll_step_us = poll_step_us;
    config.time_seconds = 700000000;
    vm_reset(config);
    Reset_Program_State();
    machine_name_handler(Blink_Random_Light, "Blink_Random_Light");
    machine_name_handler(Player_Tick, "player");
    the_player = &p;
    dos_setvect(0x1C, Player_Tick);
    // The player keeps the script going, so a game that never ended would play on for ever:
    // four hours of game time, several whole games, is the most any run may take.
    vm_stop_at(4ull * 60 * 60 * 1000);
}

// The screens from first on as the screen loop runs them, for as long as they are the game's own
// (the halves and the winner screen). Returns the first screen outside the game.
inline next_screen Play_Game(next_screen first = {Play_GameA}) {
    next_screen s = first;
    while (s.run == Play_GameA || s.run == Second_Half || s.run == Winner) s = s.run();
    return s;
}

// Start-up as main does it and the four-light game chosen in normal (adv 0) or advanced play,
// then Play_Game.
inline next_screen Start_And_Play(int16_t adv = 0) {
    Start_Up();
    ADV = adv;
    NUM_BLOX = 4;
    return Play_Game();
}

// The outside move that leaves the winner screen with a click once its picture is up.
inline player_move Leave_Winner_By_Click() {
    const auto& opens = vm_file_opens();
    if (!opens.empty() && opens.back().name == "winnersw.pcx") return Click_Point(320, 100);
    return Wait();
}

// ---- Scenarios: play up to a moment, make one move there, and watch what follows -----------

// A light's tone in the game (the last may be cut short where a run stops).
inline bool Is_Light_Tone(const vm_tone& t) {
    return t.length_ms <= 80 && t.freq % 150 == 0 && t.freq >= 150 && t.freq <= 600;
}

// The tones that started at or after ms.
inline std::vector<vm_tone> Tones_From(uint64_t ms) {
    std::vector<vm_tone> out;
    for (const vm_tone& t : vm_tones())
        if (t.start_ms >= ms) out.push_back(t);
    return out;
}

inline bool Vector_Set_To(const std::string& handler, uint64_t from_ms) {
    for (const vm_vector_change& c : vm_vector_changes())
        if (c.ms >= from_ms && c.handler == handler) return true;
    return false;
}

inline int Opens_Of(const std::string& name, uint64_t from_ms = 0) {
    int n = 0;
    for (const vm_file_open& f : vm_file_opens())
        if (f.ms >= from_ms && f.name == name) ++n;
    return n;
}

struct scenario {
    std::function<bool(const half_state&)> when;  // the moment of the move
    player_move move;                             // the move, made once
    int16_t adv = 0;                              // normal (0) or advanced (1) play
    uint64_t observe_ms = 3000;                   // the run stops this long after the move
    // Before the moment: a move other than Wait replaces the perfect player's.
    std::function<player_move(const half_state&)> before;
    // After the move, with the milliseconds since: the player waits unless this moves.
    std::function<player_move(const half_state&, uint64_t)> after;
    // While no half is in play (the winner screen, say).
    std::function<player_move()> outside;
};

// What the run showed: the half just before the move and as last seen, the screen the game
// left for, the run's end, and the tones from the move on.
struct observed {
    bool acted = false;
    uint64_t acted_ms = 0;
    half_state before{};
    half_state after{};
    next_screen left{nullptr};
    vm_outcome outcome{};
    std::vector<vm_tone> tones;
};

inline observed Play_Scenario(const scenario& sc, const std::string& data_dir) {
    observed o;
    game_player p;
    p.in_half = [&](const half_state& h) -> player_move {
        const uint64_t now = vm_now_ms();
        if (o.acted) return sc.after ? sc.after(h, now - o.acted_ms) : Wait();
        if (sc.when(h)) {
            o.acted = true;
            o.acted_ms = now;
            o.before = h;
            vm_stop_at(now + sc.observe_ms);
            return sc.move;
        }
        if (sc.before) {
            const player_move m = sc.before(h);
            if (m.kind != player_move::wait) return m;
        }
        return Perfect_Move(h);
    };
    if (sc.outside) p.outside = sc.outside;
    Set_Up_Player_Machine(p, data_dir);
    o.outcome = vm_run([&] { o.left = Start_And_Play(sc.adv); });
    o.after = p.seen;
    o.tones = Tones_From(o.acted_ms);
    the_player = nullptr;
    return o;
}
