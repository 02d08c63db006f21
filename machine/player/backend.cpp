// The machine hooks on the player's computer: the real clock, the window (display.h), the mouse
// and the keyboard through SDL (input.h), the speaker (audio.h), files from the game's folder
// (the current directory when the game's pictures are there, else the installed ones).
//
// SDL starts only when it is needed: the video when the program first sets mode 19 (it fades
// the palette and prints before that), the audio with the window or the first tone.
#include "machine/common/backend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "machine/player/audio.h"
#include "machine/player/data_folder.h"
#include "machine/player/display.h"
#include "machine/player/input.h"
#include "machine/player/page.h"
#include "machine/player/platform.h"
#include "machine/player/poll_memory.h"
#include "machine/player/sleep.h"
#include "machine/player/stop_signals.h"
#include "machine/player/timing_log.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int timer_vector = 0x1C;

struct machine_start {
    clock_type::time_point epoch;
    isr_ptr system_handler;  // what vector 0x1C held when the machine was switched on
};

// The machine is switched on as the program loads, before main: the signals that ask the
// program to end are caught from here on, the shared PC state is reset, the clock starts at 0
// and the system's own tick handler is noted for the ways out.
machine_start switch_on() {
    platform_precise_sleeps();
    stop_signals_catch();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const clock_type::time_point epoch = clock_type::now();
    machine_reset_common();
    return {epoch, dos_getvect(timer_vector)};
}
const machine_start start = switch_on();

// What each kind of poll last saw of what has happened.
std::array<poll_memory, 4> polls{};

poll_news news_now() { return {inputs_taken(), machine_ticks_at(backend_now_us())}; }

// Closing the window ends the program as the boss key does: the system's tick handler back,
// text mode (which closes the window), status 0.
[[noreturn]] void window_closed() {
    dos_setvect(timer_vector, start.system_handler);
    bios_set_mode(3);
    backend_exit(0);
}

// A signal asking the program to end (SIGTERM, SIGINT, SIGHUP) ends it as closing the window
// does, at the first service point after it came.
void end_if_asked_to() {
    if (stop_signal_came()) window_closed();
}

// How often a game that polls without sleeping has its events taken and its picture looked at.
constexpr uint64_t busy_look_every_us = 1000;
uint64_t last_look_us = 0;

// Takes every event waiting, then presents the picture if it has changed and a present is
// due. Returns when the next present falls due (UINT64_MAX: none waits). A poll that goes
// straight back to the game (not before_sleeping) asks the window for new events and looks at
// the picture at most once a millisecond (events already queued are taken at once): a game
// that polls in a loop sleeps at its third look with nothing new, and everything is taken and
// shown before that sleep.
uint64_t keep_up(bool before_sleeping) {
    end_if_asked_to();
    const uint64_t sound_due = audio_keep_up();
    if (!display_is_open()) {
        display_prepare();
        return sound_due;
    }
    const uint64_t now = backend_now_us();
    if (!before_sleeping && now - last_look_us < busy_look_every_us &&
        !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return sound_due;
    last_look_us = now;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (take_event(e) == event_outcome::window_closed) window_closed();
    return std::min(sound_due, display_update(backend_now_us()));
}

// The sound starts once the first picture is up, at the first wait: starting it can take a
// tenth of a second (more where there is no sound card), which the first picture does not wait
// for. A tone asked for before then starts it at once.
void open_audio_once_pictured() {
    if (display_is_open() && display_present_count() > 0) audio_open();
}

// A sleep ends a little after the time it was asked to end at: the system takes its time to
// wake the program. A wait that the game times (a delay, not a poll that waits for input) is
// aimed that much early, by the lateness of the last ones, and the few microseconds left are
// waited out on the clock, so that sixty waits of 10 ms last 600 ms. Not on the page, which must
// not spin: its timers fire to the millisecond, and its rows of timed waits keep their pace
// as a whole (timed_wait, page/wait.cpp).
struct sleep_lateness {
    uint64_t us = 100;
};
sleep_lateness lateness;
constexpr uint64_t most_lateness_us = 2000;

void learn_lateness(uint64_t aimed_us, uint64_t woke_us) {
    if (woke_us < aimed_us) return;  // woken early, by an event
    const uint64_t late = std::min(woke_us - aimed_us, most_lateness_us);
    lateness.us = (lateness.us * 3 + late) / 4;
}

// Sleeps until the machine's clock reads until_us, or an input event has been taken (when
// wake_on_input), presenting the picture whenever it falls due meanwhile. Each sleep is one:
// until the earliest of until_us, the next present and the next event.
void sleep_until(uint64_t until_us, bool wake_on_input) {
    const uint64_t inputs_before = inputs_taken();
    for (;;) {
        const uint64_t present_due = keep_up(true);
        if (wake_on_input && inputs_taken() != inputs_before) return;
        const uint64_t now = backend_now_us();
        if (now >= until_us) return;
        const uint64_t wake = std::min(until_us, std::max(present_due, now));
        if (wake <= now) continue;
        open_audio_once_pictured();
        const uint64_t before = backend_now_us();
        if (before >= wake) continue;
        const bool timed = !wake_on_input && wake == until_us && !on_the_page;
        if (timed && wake - before <= lateness.us) {
            while (backend_now_us() < wake) {
            }
            continue;
        }
        const uint64_t aimed = timed ? wake - lateness.us : wake;
        sleep_for_us(aimed - before);
        if (timed) learn_lateness(aimed, backend_now_us());
    }
}

// The sleep of a timed wait (sleep.h), which the platform paces.
void sleep_until_timed(uint64_t until_us) { sleep_until(until_us, false); }

}  // namespace

uint64_t backend_now_us() {
    const auto elapsed = clock_type::now() - start.epoch;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void backend_wait_until_us(uint64_t until_us) {
    if (!timing_log_on()) {
        timed_wait(until_us, sleep_until_timed);
    } else {
        // A delay waits tick by tick: the waits up to a tick are marked, so that the last wait
        // of each delay can be told apart.
        const bool to_tick = until_us == machine_next_tick_us();
        const uint64_t now = backend_now_us();
        const uint64_t asked_us = until_us > now ? until_us - now : 0;
        const uint64_t started_us = timing_clock_us();
        timed_wait(until_us, sleep_until_timed);
        char what[64];
        std::snprintf(what, sizeof what, "wait %llu %llu%s",
                      static_cast<unsigned long long>(asked_us),
                      static_cast<unsigned long long>(started_us), to_tick ? " tick" : "");
        timing_log(what, timing_clock_us());
    }
    machine_run_due_ticks();
}

void backend_poll(poll_kind kind) {
    poll_memory& m = polls[static_cast<size_t>(kind)];
    keep_up(false);
    if (poll_must_sleep(m, news_now())) {
        // Nothing new for this poll: sleep until the next tick, or an input event, or for the
        // retrace bit its next change; presents fall due on the way.
        uint64_t until = machine_next_tick_us();
        if (kind == poll_kind::retrace)
            until = std::min(until, machine_next_retrace_change_us(backend_now_us()));
        sleep_until(until, true);
    }
    poll_returned(m, news_now());
    machine_run_due_ticks();
}

void backend_set_mode(int mode) {
    if (mode == 19) {
        if (!display_open()) {
            end_if_asked_to();  // asked to end while the window was being made
            backend_exit(1);    // a game nobody can see cannot be played
        }
        display_update(backend_now_us());
    } else {
        display_close();
    }
}

void backend_speaker(unsigned freq) { audio_set_frequency(freq); }

// The picture is taken through dac_read at each refresh: nothing to keep here.
void backend_palette_written(int reg, uint8_t red, uint8_t green, uint8_t blue) {
    if (timing_log_on()) {
        char what[40];
        std::snprintf(what, sizeof what, "palette %d %d %d %d", reg, red, green, blue);
        timing_log(what, timing_clock_us());
    }
}

void backend_vector_changed(int, const char*) {}

// The display looks at the pointer at each refresh: nothing to keep here.
void backend_pointer_changed(bool) {}

FILE* backend_open_file(const char* name, const char* mode) {
    static const std::filesystem::path folder = find_data_folder(program_folder());
    if (folder.empty()) return open_data_file(name, mode);
    // The file room takes names in UTF-8 (on POSIX the path's own bytes, unchanged), so that a
    // folder with any name is found whatever the system's code page.
    const std::u8string path = (folder / name).u8string();
    return open_data_file(reinterpret_cast<const char*>(path.c_str()), mode);
}

// A file read a piece at a time (a picture of gigabytes, say) is a service point for a stop
// signal alone: the game ends as soon as one came, not when the file has been read.
void backend_reading_file() { end_if_asked_to(); }

void* backend_alloc(unsigned long size) { return std::malloc(size); }

void backend_free(void* block) { std::free(block); }

long backend_time() { return static_cast<long>(std::time(nullptr)); }

void backend_exit(int status) {
    // A sound device still open or closing ends with the process: shutting SDL down would wait
    // for it.
    const bool sound_done = audio_leave();
    display_close();
    if (sound_done) SDL_Quit();
    platform_program_ends(status);
    std::exit(status);
}
