// The machine hooks on the player's computer: the real clock, the window, the mouse and the
// keyboard through SDL, the speaker through SDL audio, files from the game's folder (the
// current directory when the game's pictures are there, else the installed ones).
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
#include <optional>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "machine/player/audio.h"
#include "machine/player/data_folder.h"
#include "machine/player/display.h"
#include "machine/player/event_wait.h"
#include "machine/player/key_map.h"
#include "machine/player/page.h"
#include "machine/player/page_wait.h"
#include "machine/player/poll_memory.h"
#include "machine/player/stop_signals.h"
#include "machine/player/timing_log.h"

namespace {

using clock_type = std::chrono::steady_clock;

#ifdef _WIN32  // Windows stopgap, until its room has a sleep of its own
constexpr bool windows_stopgap = true;
#else
constexpr bool windows_stopgap = false;
#endif

constexpr int timer_vector = 0x1C;

struct machine_start {
    clock_type::time_point epoch;
    isr_ptr system_handler;  // what vector 0x1C held when the machine was switched on
};

// The machine is switched on as the program loads, before main: the signals that ask the
// program to end are caught from here on, the shared PC state is reset, the clock starts at 0
// and the system's own tick handler is noted for the ways out.
machine_start switch_on() {
#ifdef __linux__
    // Sleeps end when they are asked to, not up to 50 us later, so that waits of a few
    // milliseconds (a fade's steps) last as long as the game says.
    prctl(PR_SET_TIMERSLACK, 1UL);
#endif
    stop_signals_catch();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const clock_type::time_point epoch = clock_type::now();
    machine_reset_common();
    return {epoch, dos_getvect(timer_vector)};
}
const machine_start start = switch_on();

int button_bits = 0;

// What has happened that a poll may have to report, and what each kind of poll last saw.
uint64_t inputs_taken = 0;
std::array<poll_memory, 4> polls{};

poll_news news_now() { return {inputs_taken, machine_ticks_at(backend_now_us())}; }

// Closing the window ends the program as the boss key does: the system's tick handler back,
// text mode (which closes the window), status 0.
[[noreturn]] void window_closed() {
    dos_setvect(timer_vector, start.system_handler);
    bios_set_mode(3);
    backend_exit(0);
}

// The key pressed last, for the text it types: text events follow their key press.
struct last_press {
    SDL_Scancode physical = SDL_SCANCODE_UNKNOWN;
    bool shifted = false;
    bool buffered = false;  // the press gave its code already: any text it types is not taken
};
last_press pressed;

void take_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const uint16_t mod = key.keysym.mod;
    pressed = {key.keysym.scancode, (mod & KMOD_SHIFT) != 0, true};
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
        if (!key.repeat) display_toggle_fullscreen();
        return;  // the window's own key, not the game's
    }
    const std::optional<pc_key> code = pc_key_for_press(key.keysym.scancode, sym, mod);
    if (code) keyboard_push(code->scan, code->ascii);
    pressed.buffered = code.has_value();
}

// The next code point of UTF-8 text at s, moving s past it; 0 at the end, U+FFFD for a byte
// that starts no character.
uint32_t next_code_point(const char*& s) {
    const auto lead = static_cast<unsigned char>(*s);
    if (lead == 0) return 0;
    ++s;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && more == 0) return 0xFFFD;
    uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        const auto next = static_cast<unsigned char>(*s);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (next & 0x3F);
        ++s;
    }
    return cp;
}

void take_text(const SDL_TextInputEvent& text) {
    if (pressed.buffered) return;
    for (const char* s = text.text; *s != '\0';) {
        const std::optional<pc_key> code =
            pc_key_for_text(next_code_point(s), pressed.physical, pressed.shifted);
        if (code) keyboard_push(code->scan, code->ascii);
    }
    // Text without a key press of its own (an input method's) has no physical key.
    pressed = {};
}

void take_pointer(int wx, int wy) {
    const driver_point p = display_window_to_driver(wx, wy);
    mouse_move_to(p.x, p.y);
}

// The window moved or changed its size under a pointer standing still (fullscreen, say): no
// motion event tells where the pointer now is on the picture, so it is asked for.
void pointer_after_window_change() {
    if (on_the_page || !display_is_open()) return;
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(display_window(), &wx, &wy);
    SDL_GetWindowSize(display_window(), &w, &h);
    if (gx < wx || gy < wy || gx >= wx + w || gy >= wy + h) return;
    take_pointer(gx - wx, gy - wy);
    ++inputs_taken;
}

void take_button(const SDL_MouseButtonEvent& b) {
    int bit = 0;
    if (b.button == SDL_BUTTON_LEFT) bit = 1;
    if (b.button == SDL_BUTTON_RIGHT) bit = 2;
    if (bit == 0) return;
    button_bits = b.state == SDL_PRESSED ? (button_bits | bit) : (button_bits & ~bit);
    take_pointer(b.x, b.y);
    mouse_set_buttons(button_bits);
}

void take_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            window_closed();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) window_closed();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Buttons let go outside the window are never reported: none is held.
                button_bits = 0;
                mouse_set_buttons(0);
                ++inputs_taken;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_MOVED)
                pointer_after_window_change();
            display_window_event(e.window);
            break;
        case SDL_KEYDOWN:
            ++inputs_taken;
            take_key(e.key);
            break;
        case SDL_TEXTINPUT:
            ++inputs_taken;
            take_text(e.text);
            break;
        case SDL_MOUSEMOTION:
            ++inputs_taken;
            if (timing_log_on()) timing_log("pointer", timing_clock_us());
            display_pointer_by_finger(e.motion.which == SDL_TOUCH_MOUSEID);
            take_pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ++inputs_taken;
            display_pointer_by_finger(e.button.which == SDL_TOUCH_MOUSEID);
            take_button(e.button);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display_textures_lost();
            break;
        default:
            break;
    }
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
    while (SDL_PollEvent(&e)) take_event(e);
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
// waited out on the clock, so that sixty waits of 10 ms last 600 ms.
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

void sleep_for_us(uint64_t us) {
    if constexpr (on_the_page) {
        page_wait_us(us);
    } else if (display_is_open() || windows_stopgap) {
        // Windows stopgap: its room's wait is precise without a window as well.
        wait_for_window_event(display_window(), us);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
}

// Sleeps until the machine's clock reads until_us, or an input event has been taken (when
// wake_on_input), presenting the picture whenever it falls due meanwhile. Each sleep is one:
// until the earliest of until_us, the next present and the next event.
void sleep_until(uint64_t until_us, bool wake_on_input) {
    const uint64_t inputs_before = inputs_taken;
    for (;;) {
        const uint64_t present_due = keep_up(true);
        if (wake_on_input && inputs_taken != inputs_before) return;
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

// On the page a timer is aimed to the millisecond, and the page must not spin: a row of timed
// waits, each starting right after the last one ended (a transition's steps, each with its
// delay), keeps its pace instead by aiming each delay's end early by what the row has overrun
// so far, so that the row as a whole lasts what its delays add up to. The waits up to a tick
// (a delay waits tick by tick) keep their time: the tick's handler runs at it.
struct page_row {
    uint64_t last_end_us = 0;
    int64_t overrun_us = 0;
};
page_row row;
constexpr uint64_t row_gap_us = 1000;        // longer than a step's work between two of its delays
constexpr int64_t most_overrun_us = 50'000;  // a longer hold-up is not made up for

void page_timed_wait(uint64_t until_us) {
    const uint64_t start = backend_now_us();
    if (start - row.last_end_us > row_gap_us) row.overrun_us = 0;  // a new row
    const bool to_tick = until_us == machine_next_tick_us();
    const uint64_t asked = until_us > start ? until_us - start : 0;
    const uint64_t early = to_tick ? 0 : std::min(static_cast<uint64_t>(row.overrun_us), asked);
    sleep_until(until_us - early, false);
    row.last_end_us = backend_now_us();
    if (to_tick) return;
    const int64_t over =
        static_cast<int64_t>(row.last_end_us - start) - static_cast<int64_t>(asked);
    row.overrun_us = std::clamp<int64_t>(row.overrun_us + over, 0, most_overrun_us);
}

// A timed wait of the game's (a delay, or a step of one).
void timed_wait(uint64_t until_us) {
    if constexpr (on_the_page) {
        page_timed_wait(until_us);
    } else {
        sleep_until(until_us, false);
    }
}

}  // namespace

uint64_t backend_now_us() {
    const auto elapsed = clock_type::now() - start.epoch;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void backend_wait_until_us(uint64_t until_us) {
    if (!timing_log_on()) {
        timed_wait(until_us);
    } else {
        // A delay waits tick by tick: the waits up to a tick are marked, so that the last wait
        // of each delay can be told apart.
        const bool to_tick = until_us == machine_next_tick_us();
        const uint64_t now = backend_now_us();
        const uint64_t asked_us = until_us > now ? until_us - now : 0;
        const uint64_t started_us = timing_clock_us();
        timed_wait(until_us);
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
#ifdef _WIN32  // Windows stopgap: names in UTF-8 for the file room, whatever the code page
    const std::u8string path = (folder / name).u8string();
    return open_data_file(reinterpret_cast<const char*>(path.c_str()), mode);
#else
    return open_data_file((folder / name).c_str(), mode);
#endif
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
    std::exit(status);
}
