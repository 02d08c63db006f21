// Helpers the tests share for running code on the virtual machine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/common/pc_keys.h"
#include "machine/routines/mouse.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "tools/handler_names.h"

// Runs body on the machine; the run must end with the body, not at a stop time or an exit.
inline void Run_On_Machine(const std::function<void()>& body) {
    vm_outcome outcome = vm_run(body);
    EXPECT_FALSE(outcome.stopped) << "the run was cut short at " << outcome.end_ms << " ms";
    EXPECT_FALSE(outcome.exited);
}

// A palette register's red, green and blue as the machine holds them.
using rgb = std::array<uint8_t, 3>;
inline rgb Register(int reg) {
    rgb c{};
    vm_palette(reg, c.data());
    return c;
}

// ---- The program on the painted pictures, driven like a player -----------------------------

// The folder the build paints the game's pictures and sample hall of fame into.
inline std::string Painted_Data() { return std::string(LIGHTRECALL_BUILD_DIR) + "/data"; }

// Switches the machine on with the game's files in data_dir and the program's state as at
// load; the tick handlers get their names for the record.
inline void Boot(const std::string& data_dir = Painted_Data(), vm_config config = {}) {
    config.data_dir = data_dir;
    vm_reset(config);
    Reset_Program_State();
    Name_Game_Handlers();
}

// Start-up as main does it, then the screens from first on. Start-up ends at about 605 ms.
inline vm_outcome Run_Program_From(next_screen (*first)()) {
    return vm_run([first] {
        Start_Up();
        Run_Screens({first});
    });
}

// Mouse buttons as the driver reports them.
inline constexpr int left_button = 1;
inline constexpr int right_button = 2;

// A click at screen pixel (x, y), 0..319 and 0..199: the pointer moves there, the buttons go
// down and come up again hold_ms later. A blink's tone holds the main flow up for 80 ms, so a
// shorter click may go unseen, as on the real machine.
inline void Click_At(uint64_t ms, int px, int py, int button_bits = left_button,
                     uint64_t hold_ms = 100) {
    vm_move_at(ms, 2 * px, py);
    vm_button_at(ms, button_bits, true);
    vm_button_at(ms + hold_ms, button_bits, false);
}

// Points inside the zones of each screen's table, in screen pixels.
namespace menu {
constexpr int x = 159;
constexpr int new_game = 84, instructions = 100, options = 116, info = 133, fame = 150, quit = 166;
}  // namespace menu
namespace quit_screen {
constexpr int x = 159, yes = 97, no = 130;
}
namespace board {
constexpr int x = 159, four = 57, six = 83, eight = 109, twelve = 135, back = 161;
}
namespace options {
constexpr int x = 159, normal = 60, advanced = 92, sound = 125, back = 157;
}
namespace sound_choice {
constexpr int x = 159, on = 106, off = 130;
}

namespace game_screen {
constexpr int light_x[] = {84, 176, 84, 176}, light_y[] = {36, 36, 119, 119};
constexpr int panel_x = 289, menu = 75;
}  // namespace game_screen

// A key by its character ("q") or its name ("PGDN", "SPACE").
inline void Type_At(uint64_t ms, const std::string& key) {
    std::optional<pc_key> k = key.size() == 1 ? pc_key_for_char(key[0]) : pc_key_by_name(key);
    ASSERT_TRUE(k.has_value()) << "no key " << key;
    vm_key_at(ms, k->scan, k->ascii);
}

// The first file opened at ms or later, if any.
inline const vm_file_open* First_Open_From(uint64_t ms) {
    for (const vm_file_open& f : vm_file_opens())
        if (f.ms >= ms) return &f;
    return nullptr;
}

// The pictures opened from ms on, in order.
inline std::vector<std::string> Opens_From(uint64_t ms) {
    std::vector<std::string> names;
    for (const vm_file_open& f : vm_file_opens())
        if (f.ms >= ms) names.push_back(f.name);
    return names;
}

// A tone of freq Hz that started between from_ms and to_ms, if any.
inline const vm_tone* Tone_Between(uint64_t from_ms, uint64_t to_ms, unsigned freq) {
    for (const vm_tone& t : vm_tones())
        if (t.freq == freq && t.start_ms >= from_ms && t.start_ms <= to_ms) return &t;
    return nullptr;
}

// The first millisecond at which the BIOS tick counter has moved n ticks on from its value at
// from_ms: when a wait of n ticks (Delay) started at from_ms ends.
inline uint64_t Ms_When_Ticks_Moved(uint64_t from_ms, uint32_t n) {
    const uint32_t start = machine_ticks_at(from_ms * 1000);
    return (machine_tick_time_us(start + n) + 999) / 1000;
}
