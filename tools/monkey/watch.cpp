// The monkey's checks, and its reports of crashes, sanitizer reports and hangs.
#include "tools/monkey/watch.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "machine/virtual/vm.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test is nested because a compiler without __has_feature could not parse the inner
// line. There the macro stays undefined and Report_Crashes installs signal handlers instead.
#define MONKEY_UNDER_SANITIZER 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace {

// The frame is compared this often; the palette at every tick.
constexpr uint64_t frame_check_ms = 500;
// How many events before a failure the command it suggests prints.
constexpr uint64_t trace_before = 50;
// How much deeper the stack may be while the main menu waits than the first time it waited: the
// menu polls the mouse and the keys, and the tick comes through either (or through a blinker's
// tone), each a little deeper than the other.
constexpr size_t resting_stack_spread = 2048;

std::string Bytes(size_t n) { return std::to_string(n) + " bytes"; }

// Text for the signal handler, built without allocating.
struct fixed_text {
    // Not null-terminated: length says how much is filled. Text past 511 characters is dropped.
    char text[512];
    size_t length = 0;
    void Add(const char* s) {
        while (*s != '\0' && length + 1 < sizeof text) text[length++] = *s++;
    }
    // Digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3. The
    // do loop runs once even for 0, so that prints a digit, and 24 places hold the 20 digits of
    // the largest value.
    void Add(uint64_t n) {
        char digits[24];
        int d = 0;
        do {
            digits[d++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (d > 0 && length + 1 < sizeof text) text[length++] = digits[--d];
    }
};

// Runs in a signal handler, in the sanitizer's callback or on the hang thread, so it must not
// allocate or take locks: it uses a stack buffer and a bare write. seed and total_events are not
// atomic, so they must be settled before the hang thread can read them.
void Write_Where(const char* what) {
    fixed_text t;
    t.Add("lightrecall-monkey: ");
    t.Add(what);
    t.Add(" at seed ");
    t.Add(where.seed);
    t.Add(", event ");
    t.Add(where.events.load());
    t.Add(" (session ");
    t.Add(where.session.load());
    t.Add(", virtual time ");
    t.Add(where.ms.load());
    t.Add(" ms)\n  again, with the events before it: lightrecall-monkey --seed ");
    t.Add(where.seed);
    t.Add(" --events ");
    t.Add(where.total_events);
    t.Add(" --trace-from ");
    const uint64_t events = where.events.load();
    // The comparison keeps the unsigned subtraction from wrapping: event 120 traces from 70, event
    // 30 from 0.
    t.Add(events > trace_before ? events - trace_before : 0);
    t.Add("\n");
    ssize_t ignored = write(STDERR_FILENO, t.text, t.length);
    (void)ignored;
}

void On_Signal(int sig) {
    Write_Where(sig == SIGABRT ? "aborted" : "crashed (a fatal signal)");
    // With the default action back in place, raising the signal again ends the process with that
    // signal's own status instead of entering this handler once more.
    signal(sig, SIG_DFL);
    raise(sig);
}

#ifdef MONKEY_UNDER_SANITIZER
void On_Sanitizer_Death() { Write_Where("a sanitizer report (above) stopped the run"); }
#endif

}  // namespace

monkey_where where;

std::string Again_Text() {
    const uint64_t events = where.events.load();
    return "lightrecall-monkey --seed " + std::to_string(where.seed) + " --events " +
           std::to_string(where.total_events) + " --trace-from " +
           std::to_string(events > trace_before ? events - trace_before : 0);
}

std::string Where_Text() {
    return "seed " + std::to_string(where.seed) + ", event " + std::to_string(where.events) +
           " (session " + std::to_string(where.session) + ", virtual time " +
           std::to_string(where.ms) + " ms)";
}

// Takes the baselines that Check_Tick and Check_Pointer compare with. The stack and block peaks
// and the resting values are left alone, so with the same watch they carry over from one session
// to the next.
void Start_Watch(monkey_watch& w, uint64_t now) {
    w.last_progress_ms = now;
    w.hidden_pointer_reads = vm_hidden_pointer_reads();
    w.keys_taken = vm_keys_taken();
    w.next_frame_check_ms = now;
    std::memcpy(w.frame.data(), vm_frame(), w.frame.size());
    // Three bytes a register: register 10 fills bytes 30 to 32.
    for (int reg = 0; reg < 256; ++reg) vm_palette(reg, &w.palette[static_cast<size_t>(reg) * 3]);
}

std::string Check_Tick(monkey_watch& w, uint64_t now) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // Assumes a stack that grows downwards, so the depth is main's address minus this one. A base
    // at or below this frame, as with the unset 0, counts as depth 0.
    const size_t depth = w.stack_base > here ? w.stack_base - here : 0;
    w.stack_now = depth;
    // The peak is raised before the limit is tested, so it includes the depth that fails.
    if (depth > w.deepest_stack) w.deepest_stack = depth;
    if (depth > w.limits.max_stack)
        return "the stack is " + Bytes(depth) + " deep, more than " + Bytes(w.limits.max_stack);

    const unsigned blocks = vm_blocks_held();
    if (blocks > w.most_blocks) w.most_blocks = blocks;
    if (blocks > w.limits.max_blocks)
        return "the program holds " + std::to_string(blocks) + " blocks, more than " +
               std::to_string(w.limits.max_blocks);
    if (vm_stray_frees() != 0) return "the program freed a block twice, or one it was never given";

    // A key taken, a palette change or a frame change each counts as progress and restarts the
    // stall clock.
    bool moved = false;
    if (vm_keys_taken() != w.keys_taken) {
        w.keys_taken = vm_keys_taken();
        moved = true;
    }
    std::array<uint8_t, 768> palette;
    for (int reg = 0; reg < 256; ++reg) vm_palette(reg, &palette[static_cast<size_t>(reg) * 3]);
    if (palette != w.palette) {
        w.palette = palette;
        moved = true;
    }
    // A frame change is dated when it is noticed, up to about 500 ms late. One that is undone
    // between two comparisons goes unseen.
    if (now >= w.next_frame_check_ms) {
        w.next_frame_check_ms = now + frame_check_ms;
        if (std::memcmp(w.frame.data(), vm_frame(), w.frame.size()) != 0) {
            std::memcpy(w.frame.data(), vm_frame(), w.frame.size());
            moved = true;
        }
    }
    if (moved) w.last_progress_ms = now;
    // Strictly more than the limit fails: with 60000 ms, a gap of 60000 passes and 60001 is
    // reported as 60 s. now must not run behind last_progress_ms, or the unsigned difference
    // wraps.
    if (now - w.last_progress_ms > w.limits.stall_ms)
        return "no key taken and nothing changed on the screen for " +
               std::to_string((now - w.last_progress_ms) / 1000) + " s of virtual time";
    return {};
}

std::string Check_Pointer(monkey_watch& w, bool on_a_page) {
    const uint64_t hidden_reads = vm_hidden_pointer_reads();
    if (hidden_reads != w.hidden_pointer_reads) {
        // Storing the new count before returning means the same read is not reported again on the
        // next call.
        w.hidden_pointer_reads = hidden_reads;
        return "the program looked for a click with the pointer hidden";
    }
    if (on_a_page && vm_pointer_visible()) return "the pointer shows on a page";
    return {};
}

// The first call records the baselines and so passes; later calls compare with them. The depth is
// the one Check_Tick last stored, so that must have run before.
std::string Check_Resting(monkey_watch& w) {
    const int blocks = static_cast<int>(vm_blocks_held());
    if (w.resting_blocks < 0) w.resting_blocks = blocks;
    if (w.resting_stack < 0) w.resting_stack = static_cast<long>(w.stack_now);
    if (blocks != w.resting_blocks)
        return "the main menu waits with " + std::to_string(blocks) + " blocks held, " +
               std::to_string(w.resting_blocks) +
               " the first time: memory kept from the screens before";
    const size_t first = static_cast<size_t>(w.resting_stack);
    // Only a deeper stack fails. With 3000 bytes the first time, 5048 still passes and 5049 does
    // not.
    if (w.stack_now > first + resting_stack_spread)
        return "the main menu waits with the stack " + Bytes(w.stack_now) + " deep, " +
               Bytes(first) + " the first time: the screens before it are still on the stack";
    return {};
}

std::string Check_Blocks(monkey_watch& w) {
    const unsigned blocks = vm_blocks_held();
    // The end of a session is held to the same limit as the run, so blocks still held are accepted
    // up to max_blocks.
    if (blocks > w.limits.max_blocks)
        return "the program ended holding " + std::to_string(blocks) + " blocks";
    if (vm_stray_frees() != 0) return "the program freed a block twice, or one it was never given";
    return {};
}

void Report_Crashes() {
    // Under AddressSanitizer its own handler reports a bad access, then calls back here.
#ifdef MONKEY_UNDER_SANITIZER
    __sanitizer_set_death_callback(On_Sanitizer_Death);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, On_Signal);
#endif
    // Installed in both builds, so abort() and a failed assert also print where the run stood.
    signal(SIGABRT, On_Signal);
}

void Watch_For_Hangs(unsigned hang_seconds) {
    // The count is captured by value because the detached thread outlives this call.
    std::thread([hang_seconds] {
        uint64_t seen = where.ticks;
        unsigned still = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const uint64_t now = where.ticks;
            // Any tick between two looks starts the count again, so only hang_seconds unchanged
            // looks in a row, about a second apart, end the run.
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still >= hang_seconds) {
                Write_Where("hung: no tick for a long stretch of real time");
                // Ends the process without destructors or exit handlers, which would otherwise run
                // while the stuck thread is still using its objects.
                _exit(1);
            }
        }
    }).detach();
}
