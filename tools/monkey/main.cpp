// lightrecall-monkey: the real program on the virtual machine under random, reproducible input.
//
// Usage: lightrecall-monkey [--data DIR] [--seed N] [--events N] [--stall-seconds S]
//                           [--max-stack BYTES] [--max-blocks N] [--hang-seconds S]
//                           [--trace-from N]
//   --data DIR         the folder of the game's pictures (default: the current one)
//   --seed N           the monkey's seed (default 1); the same seed gives the same run
//   --events N         input events to make, over as many sessions as it takes (default
//                      1000000); each way out of the program (the B key, the quit screen's YES,
//                      the BOSS button) starts it again
//   --stall-seconds S  fail when no key is taken and nothing changes on the screen for S seconds
//                      of virtual time (default 60)
//   --max-stack BYTES  fail when the stack grows deeper (default 16384); whatever the bound, the
//                      main menu must wait with the stack as deep as the first time, give or
//                      take the ways it polls
//   --max-blocks N     fail when the program holds more blocks at once (default 20); whatever
//                      the bound, the main menu must wait holding as many blocks every time
//   --hang-seconds S   fail when no tick runs for S seconds of real time (default 60)
//   --trace-from N     print every input event from event N on (standard error)
//
// It fails, with status 1 and a message that names the seed and the event, on a crash, a
// sanitizer report, the program ending with a status other than 0 or not giving the display and
// the tick back, a stall, a hang, or the stack or the blocks held growing past their bounds.
// At the end it prints what it visited: the screens, the game's phases and how deep it got.
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/state.h"
#include "game/half.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/routines/mouse.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "tools/handler_names.h"
#include "tools/monkey/monkey.h"
#include "tools/monkey/watch.h"

namespace {

constexpr int timer_tick_vector = 0x1C;
constexpr uint64_t wind_down_ms = 1000;            // after the last event, before the run stops
constexpr long first_calendar_time = 700'000'000;  // the calendar clock of the sessions, roughly
constexpr int16_t first_light_register = 220;
constexpr uint8_t pause_dim = 5;  // every light's component while the pause dims them
constexpr int half_phase_count = 6;
// Long enough after the main menu opened its picture for the picture to be up and freed.
constexpr uint64_t main_menu_rest_ms = 300;

constexpr const char* phase_names[half_phase_count] = {
    "playback", "answer", "miss choice", "half-game choice", "half-game picture", "other",
};

struct monkey_options {
    std::string data_dir = ".";
    uint64_t seed = 1;
    uint64_t events = 1'000'000;
    uint64_t trace_from = 0;
    bool trace = false;
    monkey_limits limits;
};

// What a run visited, for the report.
struct monkey_report {
    std::array<uint64_t, monkey_screen_count> visits{};
    std::array<std::array<uint64_t, half_phase_count>, 2> phases{};  // by half, then phase
    uint64_t games = 0, expert_games = 0, pauses = 0;
    uint64_t first_half_32 = 0, second_halves = 0, winners = 0;
    std::array<int, 2> deepest_level{};  // the score line's level, by half
    uint64_t ended_by_b = 0, ended_by_yes = 0, ended_by_boss_button = 0;
    uint64_t virtual_ms = 0;
};

// The monkey's state: one run of the tool, over every session.
struct monkey_run {
    monkey_options options;
    monkey_hand hand;
    monkey_mind mind;
    monkey_watch watch;
    monkey_report report;

    // The session in progress.
    size_t opens_seen = 0;
    monkey_view view;
    uint64_t last_open_ms = 0;  // when a file was last opened
    // The main menu has opened its own picture: the intro's last slide brings it in first.
    bool menu_started = false;
    const half_state* last_half = nullptr;
    game_half last_half_kind = game_half::first;
    half_phase last_phase = half_phase::other;
    bool counted_32 = false;
    bool was_paused = false;
    bool finished = false;     // the events are all made, or a check failed: the run winds down
    std::string failure;       // what went wrong
    std::string failed_at;     // where
    std::string failed_again;  // the command that shows it again
};

monkey_run run;

void Fail(const std::string& what) {
    if (!run.failure.empty()) return;
    run.failure = what;
    run.failed_at = Where_Text();
    run.failed_again = Again_Text();
    run.finished = true;
    vm_stop_at(vm_now_ms() + 1);
}

bool Lights_Dimmed() {
    for (int n = 0; n < 4; ++n) {
        uint8_t c[3];
        vm_palette(first_light_register + n, c);
        if (c[0] != pause_dim || c[1] != pause_dim || c[2] != pause_dim) return false;
    }
    return true;
}

// The screens the pictures opened since the last tick bring up.
void Follow_Screens() {
    const auto& opens = vm_file_opens();
    for (; run.opens_seen < opens.size(); ++run.opens_seen) {
        const std::string& file = opens[run.opens_seen].name;
        run.last_open_ms = opens[run.opens_seen].ms;
        const std::optional<monkey_screen> next = Screen_After_Open(run.view.screen, file);
        if (!next) continue;
        const monkey_screen before = run.view.screen;
        // The main menu comes after itself only as the intro hands over to it.
        run.menu_started = *next == monkey_screen::main_menu &&
                           (before == monkey_screen::main_menu || before != monkey_screen::intro);
        if (*next == before && (Is_Page_Sequence(before) || before == monkey_screen::main_menu))
            continue;
        run.view.screen = *next;
        ++run.report.visits[static_cast<size_t>(*next)];
        if (*next == monkey_screen::game && before == monkey_screen::new_game) {
            run.view.style = Choose_Style(run.hand);
            ++run.report.games;
            if (run.view.style == game_style::expert) ++run.report.expert_games;
            run.counted_32 = false;
        }
        if (*next == monkey_screen::winner) {
            // The last turn repeated leaves the half at once, before a tick sees its level.
            ++run.report.winners;
            run.report.deepest_level[run.last_half_kind == game_half::first ? 0 : 1] = 64;
        }
        Arrive(run.hand, run.mind, *next);
    }
}

// The half in play, its phases and how deep it has got.
void Follow_Game() {
    const half_state* h = Half_In_Play();
    run.view.half = h;
    run.view.paused = h != nullptr && Lights_Dimmed();
    if (run.view.paused && !run.was_paused) ++run.report.pauses;
    run.was_paused = run.view.paused;
    if (h == nullptr) {
        run.last_half = nullptr;
        return;
    }
    const size_t half = h->half == game_half::first ? 0 : 1;
    const bool new_half = run.last_half == nullptr || h->half != run.last_half_kind;
    if (new_half && h->half == game_half::second) ++run.report.second_halves;
    if (new_half || h->phase != run.last_phase)
        ++run.report.phases[half][static_cast<size_t>(h->phase)];
    run.last_half = h;
    run.last_half_kind = h->half;
    run.last_phase = h->phase;
    if (h->current > run.report.deepest_level[half]) run.report.deepest_level[half] = h->current;
    // Turn 32 repeated in the first half: the half-game picture, or in advanced play turn 33.
    if (half == 0 && !run.counted_32 && h->current >= 32) {
        run.counted_32 = true;
        ++run.report.first_half_32;
    }
}

void Monkey_Tick() {
    if (run.finished) return;
    const uint64_t now = vm_now_ms();
    where.ms = now;
    ++where.ticks;
    where.events = run.hand.events;

    Follow_Screens();
    Follow_Game();
    std::string problem = Check_Tick(run.watch, now);
    if (problem.empty()) problem = Check_Pointer(run.watch, Is_Page_Sequence(run.view.screen));
    if (problem.empty() && run.view.screen == monkey_screen::main_menu && run.menu_started &&
        now - run.last_open_ms >= main_menu_rest_ms)
        problem = Check_Resting(run.watch);
    if (!problem.empty()) return Fail(problem);

    if (now < run.hand.busy_until_ms) return;
    if (run.hand.events >= run.options.events) {
        run.finished = true;
        vm_stop_at(now + wind_down_ms);
        return;
    }
    Make_Move(run.hand, run.mind, run.view, now);
}

// A machine just switched on, with the probe on the tick vector, for session number session.
void Start_Session(uint64_t session) {
    vm_config config;
    config.data_dir = run.options.data_dir;
    config.time_seconds = first_calendar_time + static_cast<long>(Next(run.hand.rng) % 1'000'000);
    vm_reset(config);
    Reset_Program_State();
    Name_Game_Handlers();
    machine_name_handler(Monkey_Tick, "monkey");
    dos_setvect(timer_tick_vector, Monkey_Tick);

    where.session = session;
    run.opens_seen = 0;
    run.last_open_ms = 0;
    run.menu_started = false;
    run.view = monkey_view{};
    run.mind = monkey_mind{};
    run.last_half = nullptr;
    run.was_paused = false;
    run.hand.busy_until_ms = 0;
    Start_Watch(run.watch, 0);
}

// How the program ended, once it ended with status 0.
void Count_Way_Out() {
    if (run.view.screen == monkey_screen::last_pages) {
        ++run.report.ended_by_yes;
    } else if (run.hand.last == "key B" || run.hand.last == "key b" || run.hand.last == "key F8" ||
               run.view.screen != monkey_screen::game) {
        ++run.report.ended_by_b;
    } else {
        ++run.report.ended_by_boss_button;
    }
}

// The checks of a session's end: what the program left behind.
std::string Check_Way_Out(const vm_outcome& outcome) {
    if (!outcome.exited) return "the program returned from its main routine";
    if (outcome.status != 0)
        return "the program ended with status " + std::to_string(outcome.status);
    if (vm_video_mode() != 3) return "the program ended without the text mode back";
    if (dos_getvect(timer_tick_vector) != Monkey_Tick)
        return "the program ended without giving the tick back to the handler it found";
    return Check_Blocks(run.watch);
}

bool Read_Number(const char* text, uint64_t& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return *text != '\0' && ec == std::errc() && ptr == end;
}

bool Parse(int argc, char** argv, monkey_options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        uint64_t n = 0;
        if (arg == "--data") {
            o.data_dir = value;
            continue;
        }
        if (!Read_Number(value, n)) return false;
        if (arg == "--seed") {
            o.seed = n;
        } else if (arg == "--events") {
            o.events = n;
        } else if (arg == "--stall-seconds" && n > 0) {
            o.limits.stall_ms = n * 1000;
        } else if (arg == "--max-stack" && n > 0) {
            o.limits.max_stack = n;
        } else if (arg == "--max-blocks" && n > 0 && n < 1'000'000) {
            o.limits.max_blocks = static_cast<unsigned>(n);
        } else if (arg == "--hang-seconds" && n > 0 && n < 100'000) {
            o.limits.hang_seconds = static_cast<unsigned>(n);
        } else if (arg == "--trace-from") {
            o.trace = true;
            o.trace_from = n;
        } else {
            return false;
        }
    }
    return true;
}

void Print_Report(uint64_t sessions, double seconds) {
    const monkey_report& r = run.report;
    const uint64_t s = r.virtual_ms / 1000;
    std::printf(
        "lightrecall-monkey: seed %llu: %llu events in %llu sessions, %llu:%02llu:%02llu "
        "of virtual time\n",
        static_cast<unsigned long long>(run.options.seed),
        static_cast<unsigned long long>(run.hand.events), static_cast<unsigned long long>(sessions),
        static_cast<unsigned long long>(s / 3600), static_cast<unsigned long long>(s / 60 % 60),
        static_cast<unsigned long long>(s % 60));
    std::printf(
        "ways out: %llu by B or F8, %llu by the quit screen's YES, %llu by the BOSS button\n",
        static_cast<unsigned long long>(r.ended_by_b),
        static_cast<unsigned long long>(r.ended_by_yes),
        static_cast<unsigned long long>(r.ended_by_boss_button));
    std::printf("screens visited:");
    for (int i = 1; i < monkey_screen_count; ++i)
        std::printf("%s %s %llu", i == 1 ? "" : ",", Screen_Name(static_cast<monkey_screen>(i)),
                    static_cast<unsigned long long>(r.visits[static_cast<size_t>(i)]));
    std::printf(
        "\ngames: %llu (%llu played well), %llu reached turn 32 repeated, %llu second "
        "halves, %llu won, %llu pauses\n",
        static_cast<unsigned long long>(r.games), static_cast<unsigned long long>(r.expert_games),
        static_cast<unsigned long long>(r.first_half_32),
        static_cast<unsigned long long>(r.second_halves),
        static_cast<unsigned long long>(r.winners), static_cast<unsigned long long>(r.pauses));
    for (size_t half = 0; half < 2; ++half) {
        std::printf("%s half: deepest level %d; phases entered:", half == 0 ? "first" : "second",
                    r.deepest_level[half]);
        for (int p = 0; p < half_phase_count; ++p)
            std::printf("%s %s %llu", p == 0 ? "" : ",", phase_names[p],
                        static_cast<unsigned long long>(r.phases[half][static_cast<size_t>(p)]));
        std::printf("\n");
    }
    std::fflush(stdout);
    // The stack's depth moves by a few bytes from one process to the next (where the stack
    // starts, frames aligned on the way), so it stays out of the report that a seed repeats.
    std::fprintf(stderr,
                 "lightrecall-monkey: %llu events in %.1f s of real time; the stack at most %zu "
                 "bytes deep (bound %zu), at most %u blocks held (bound %u)\n",
                 static_cast<unsigned long long>(run.hand.events), seconds, run.watch.deepest_stack,
                 run.watch.limits.max_stack, run.watch.most_blocks, run.watch.limits.max_blocks);
}

}  // namespace

constexpr const char* usage_text =
    "usage: lightrecall-monkey [--data DIR] [--seed N] [--events N] [--stall-seconds S]\n"
    "                          [--max-stack BYTES] [--max-blocks N] [--hang-seconds S]\n"
    "                          [--trace-from N]\n"
    "  --data DIR         the folder of the game's pictures (default: the current one)\n"
    "  --seed N           the monkey's seed (default 1); the same seed gives the same run\n"
    "  --events N         input events to make, over as many sessions as it takes "
    "(default 1000000)\n"
    "  --stall-seconds S  fail when no key is taken and nothing changes on the screen for S\n"
    "                     seconds of virtual time (default 60)\n"
    "  --max-stack BYTES  fail when the stack grows deeper (default 16384)\n"
    "  --max-blocks N     fail when the program holds more blocks at once (default 20)\n"
    "  --hang-seconds S   fail when no tick runs for S seconds of real time (default 60)\n"
    "  --trace-from N     print every input event from event N on (standard error)\n";

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (!Parse(argc, argv, run.options)) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    where.seed = run.options.seed;
    where.total_events = run.options.events;
    run.hand.rng.state = run.options.seed;
    run.hand.trace = run.options.trace;
    run.hand.trace_from = run.options.trace_from;
    run.watch.limits = run.options.limits;
    run.watch.stack_base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    Report_Crashes();
    Watch_For_Hangs(run.options.limits.hang_seconds);

    uint64_t sessions = 0;
    while (run.failure.empty()) {
        Start_Session(++sessions);
        const vm_outcome outcome = vm_run([] { Program_Main(); });
        run.report.virtual_ms += outcome.end_ms;
        where.events = run.hand.events;
        if (!run.failure.empty()) break;
        if (outcome.stopped) {
            if (!run.finished) Fail("the run stopped: no input for 10 minutes of virtual time");
            break;
        }
        const std::string problem = Check_Way_Out(outcome);
        if (!problem.empty()) {
            Fail(problem);
            break;
        }
        Count_Way_Out();
        if (run.hand.events >= run.options.events) break;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Print_Report(sessions, seconds);
    if (!run.failure.empty()) {
        std::fprintf(stderr,
                     "lightrecall-monkey: FAILED at %s on the %s screen: %s\n"
                     "  last input: %s\n  again, with the events before it: %s\n",
                     run.failed_at.c_str(), Screen_Name(run.view.screen), run.failure.c_str(),
                     run.hand.last.c_str(), run.failed_again.c_str());
        return 1;
    }
    return 0;
}
