// lightrecall-replay: runs the game on the virtual machine from a script and prints the record.
//
// Usage: lightrecall-replay [--data DIR] [--seed N] [--time SECONDS] [--all-palette] SCRIPT
//   --data DIR      the folder the game's files are read from (default: the current one)
//   --seed N        seeds the runtime's random numbers before the run (0..4294967295); the
//                   game seeds them again from the clock at start-up, so --time is what fixes
//                   its sequences
//   --time SECONDS  what the clock reads (seconds since 1970, 0..2147483647; default 0)
//   --all-palette   records every palette register written, not only the lights' 220..231
//   SCRIPT          the input, or - for standard input
//
// The script: one event a line; blank lines and lines starting with # are skipped. Times are
// virtual milliseconds from the start, at most 86400000 (24 hours); events at equal times apply
// in script order.
//   at MS key K           a key: one printable character (case matters), or a key name:
//                         SPACE ENTER ESC BACKSPACE TAB UP DOWN LEFT RIGHT HOME END PGUP PGDN
//                         INS DEL F1..F10
//   at MS move X Y        the pointer to driver coordinates, X 0..639, Y 0..199
//   at MS down left|right a mouse button goes down
//   at MS up left|right   a mouse button comes up
//   at MS click X Y       move there, left button down, up again 100 ms later
//   at MS shot FILE.png   writes the screen as a 320 x 200 PNG, the pointer drawn where shown
//   until MS              stops the run when the clock passes MS
// Without until, the run stops 10 minutes of virtual time after the last event.
//
// The record, printed on standard output, one event a line in time order (time in ms first):
//   <ms> tone <freq> <length_ms>      a tone started (length until it stopped)
//   <ms> palette <reg> <r> <g> <b>    a palette register written (components 0..63)
//   <ms> open <name> [missing]        a file opened, or asked for and not there
//   <ms> vector <0xNN> <handler>      a handler put on an interrupt vector
//   <ms> pointer shown|hidden         the mouse pointer appeared or went
//   <ms> exit <status>                the program ended
//
// Exit status: 0 when the program ended with status 0 or was stopped by until; the program's
// status when it ended with another; 2 for bad arguments, a script that cannot be read or a bad
// script (the message names the line and quotes at most 24 bytes of it); 3 when the run was
// stopped only by the 10-minute limit; 4 when a shot could not be written (the record is
// printed all the same).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/routines/mouse.h"
#include "machine/virtual/replay_script.h"
#include "machine/virtual/vm.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "tools/handler_names.h"

namespace {

constexpr unsigned long longest_seed = 4294967295UL;  // the generator's 32 bits of state
constexpr long latest_time = 2147483647L;             // a 32-bit clock: early 2038

void usage() {
    std::fprintf(stderr,
                 "usage: lightrecall-replay [--data DIR] [--seed N] [--time SECONDS] "
                 "[--all-palette] SCRIPT\n");
}

// A whole decimal number within 0..max; anything else (a sign, other characters, a number
// past max) is refused.
bool read_number(const char* text, unsigned long long max, unsigned long long& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return *text != '\0' && ec == std::errc() && ptr == end && value <= max;
}

// The whole of a script, or false when it cannot be read (a folder, a read error).
bool read_all(std::FILE* in, std::string& text) {
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    return std::ferror(in) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    vm_config config;
    bool have_seed = false;
    unsigned long long seed = 0;
    bool all_palette = false;
    const char* script_path = nullptr;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--data" || arg == "--seed" || arg == "--time") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--data") {
                config.data_dir = value;
            } else if (arg == "--seed") {
                if (!read_number(value, longest_seed, seed)) {
                    std::fprintf(stderr, "lightrecall-replay: --seed must be 0..%lu\n",
                                 longest_seed);
                    return usage(), 2;
                }
                have_seed = true;
            } else {
                unsigned long long seconds = 0;
                if (!read_number(value, latest_time, seconds)) {
                    std::fprintf(stderr, "lightrecall-replay: --time must be 0..%ld\n",
                                 latest_time);
                    return usage(), 2;
                }
                config.time_seconds = static_cast<long>(seconds);
            }
        } else if (arg == "--all-palette") {
            all_palette = true;
        } else if (script_path == nullptr && (arg == "-" || arg.rfind("--", 0) != 0)) {
            script_path = argv[i];
        } else {
            return usage(), 2;
        }
    }
    if (script_path == nullptr) return usage(), 2;

    std::string text;
    const bool from_stdin = std::string(script_path) == "-";
    std::FILE* in = from_stdin ? stdin : std::fopen(script_path, "rb");
    const bool read = in != nullptr && read_all(in, text);
    const int read_errno = errno;
    if (in != nullptr && !from_stdin) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read the script: %s\n", script_path,
                     std::strerror(read_errno));
        return 2;
    }
    replay_script script;
    std::string error;
    std::istringstream lines(std::move(text));
    if (!parse_replay_script(lines, script, error)) {
        std::fprintf(stderr, "%s: %s\n", script_path, error.c_str());
        return 2;
    }

    vm_reset(config);
    Reset_Program_State();
    Name_Game_Handlers();
    if (have_seed) dos_srand(static_cast<unsigned>(seed));
    schedule_replay_script(script);

    int returned = 0;
    const vm_outcome outcome = vm_run([&returned] { returned = Program_Main(); });

    for (const std::string& line : vm_record_lines(all_palette)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);

    // A shot that could not be written fails the run, whatever the program did.
    for (const vm_shot_failure& f : vm_shot_failures())
        std::fprintf(stderr, "lightrecall-replay: cannot write the shot at %llu ms to %s\n",
                     static_cast<unsigned long long>(f.ms), replay_quote(f.path, 200).c_str());
    if (!vm_shot_failures().empty()) return 4;

    if (outcome.exited) return outcome.status;
    if (outcome.stopped) {
        if (script.until_ms) return 0;
        std::fprintf(stderr, "stopped: nothing happened for 10 minutes after the last event\n");
        return 3;
    }
    return returned;
}
