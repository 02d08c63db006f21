// What the monkey watches while it plays: the stack depth, the blocks the program holds, the
// screen and the input standing still; and, from outside the run, a crash, a sanitizer report
// or a run that stops moving in real time.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct monkey_limits {
    uint64_t stall_ms = 60'000;    // virtual time with no key taken and no change on the screen
    size_t max_stack = 16 * 1024;  // bytes between main and the tick handler
    unsigned max_blocks = 20;      // blocks held at once
    unsigned hang_seconds = 60;    // real time without a tick
};

struct monkey_watch {
    monkey_limits limits;
    uintptr_t stack_base = 0;  // main's frame
    size_t deepest_stack = 0;
    size_t stack_now = 0;     // at the last tick
    long resting_stack = -1;  // while the main menu first waited; -1 until then
    unsigned most_blocks = 0;
    int resting_blocks = -1;  // blocks held while the main menu first waited; -1 until then

    uint64_t hidden_pointer_reads = 0;  // mouse reads with the pointer hidden, so far
    uint64_t last_progress_ms = 0;      // when a key was last taken or the screen last changed
    uint64_t keys_taken = 0;
    uint64_t next_frame_check_ms = 0;
    std::array<unsigned char, 64000> frame{};
    std::array<uint8_t, 768> palette{};
};

// A fresh session on a machine just reset, at virtual time now.
void Start_Watch(monkey_watch& w, uint64_t now);
// The checks of one tick, from inside the tick handler; what went wrong, or nothing.
std::string Check_Tick(monkey_watch& w, uint64_t now);
// The pointer where the player needs it: every look at the mouse is made with the pointer
// shown, and a page (which takes no clicks) never shows it.
std::string Check_Pointer(monkey_watch& w, bool on_a_page);
// The main menu waiting for the player: every time the same blocks are held as the first time
// (the double buffer), and the stack is as deep, give or take the ways the menu polls, however
// many games and screens came before.
std::string Check_Resting(monkey_watch& w);
// What the program holds at the end of a session (blocks, stray frees).
std::string Check_Blocks(monkey_watch& w);

// Where the run stands, kept up to date by the tick handler, for the messages of a crash, a
// sanitizer report or a hang (which may come from a signal handler or another thread).
struct monkey_where {
    uint64_t seed = 0;
    uint64_t total_events = 0;  // what the run was asked for
    std::atomic<uint64_t> events{0};
    std::atomic<uint64_t> session{0};
    std::atomic<uint64_t> ms{0};
    std::atomic<uint64_t> ticks{0};
};
extern monkey_where where;

// "seed S, event N (session K, virtual time M ms)".
std::string Where_Text();
// The command that runs the same again, printing the events that led up to where it stands.
std::string Again_Text();

// Crashes and sanitizer reports print where the run stood before the process ends.
void Report_Crashes();
// A thread that ends the process with a message when no tick has run for hang_seconds of real
// time (a loop that never reaches the machine). Runs until the process ends.
void Watch_For_Hangs(unsigned hang_seconds);
