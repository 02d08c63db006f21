// The machine hooks on the player's computer: the real clock, the window, the mouse and the
// keyboard through SDL, the speaker through SDL audio, files from the current directory.
//
// SDL starts only when it is needed: the video when the program first sets mode 19 (it fades
// the palette and prints before that), the audio with the window or the first tone.
#include "machine/common/backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "machine/player/audio.h"
#include "machine/player/display.h"
#include "machine/player/key_map.h"
#include "machine/player/timing_log.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int timer_vector = 0x1C;
// Window events are taken at most this often.
constexpr uint64_t event_interval_us = 1000;
// What a poll gives away, so that a screen waiting for the player costs next to no processor:
// a short sleep while the player is busy with mouse or keys, a longer one once the input has
// been quiet for a while. Either is far below what a player can notice and far below a tick.
constexpr auto poll_sleep_active = std::chrono::microseconds(500);
constexpr auto poll_sleep_idle = std::chrono::microseconds(3000);
constexpr uint64_t input_quiet_us = 250'000;
// A wait sleeps in slices of at most this much, taking events and presenting in between, and
// stops sleeping this far before its end to finish with short yields.
constexpr uint64_t wait_slice_us = 4000;
constexpr uint64_t wait_margin_us = 500;

struct machine_start {
    clock_type::time_point epoch;
    isr_ptr system_handler;  // what vector 0x1C held when the machine was switched on
};

// The machine is switched on as the program loads, before main: the shared PC state is reset,
// the clock starts at 0 and the system's own tick handler is noted for the ways out.
machine_start switch_on() {
    const clock_type::time_point epoch = clock_type::now();
    machine_reset_common();
    return {epoch, dos_getvect(timer_vector)};
}
const machine_start start = switch_on();

uint64_t last_events_us = 0;
uint64_t last_input_us = 0;
bool events_taken = false;
int button_bits = 0;

// Closing the window ends the program as the boss key does: the system's tick handler back,
// text mode (which closes the window), status 0.
[[noreturn]] void window_closed() {
    dos_setvect(timer_vector, start.system_handler);
    bios_set_mode(3);
    backend_exit(0);
}

void take_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const uint16_t mod = key.keysym.mod;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
        if (!key.repeat) display_toggle_fullscreen();
        return;  // the window's own key, not the game's
    }
    if (auto code = pc_key_for(sym, mod)) keyboard_push(code->scan, code->ascii);
}

void take_pointer(int wx, int wy) {
    const driver_point p = display_window_to_driver(wx, wy);
    mouse_move_to(p.x, p.y);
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

void take_events(uint64_t now) {
    if (!display_is_open()) return;
    if (events_taken && now - last_events_us < event_interval_us) return;
    events_taken = true;
    last_events_us = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                window_closed();
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) window_closed();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Buttons let go outside the window are never reported: none is held.
                    button_bits = 0;
                    mouse_set_buttons(0);
                }
                display_window_event(e.window);
                break;
            case SDL_KEYDOWN:
                last_input_us = now;
                take_key(e.key);
                break;
            case SDL_MOUSEMOTION:
                last_input_us = now;
                if (timing_log_on()) timing_log("pointer", timing_clock_us());
                take_pointer(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                last_input_us = now;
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
}

// Events and the picture, as due at now.
void keep_up(uint64_t now) {
    take_events(now);
    display_present_if_due(backend_now_us());
}

}  // namespace

uint64_t backend_now_us() {
    const auto elapsed = clock_type::now() - start.epoch;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void backend_wait_until_us(uint64_t until_us) {
    for (;;) {
        const uint64_t now = backend_now_us();
        if (now >= until_us) break;
        keep_up(now);
        const uint64_t after = backend_now_us();
        if (after >= until_us) break;
        // Sleep no further than shortly before the end, nor past the next refresh.
        const uint64_t end = until_us > wait_margin_us ? until_us - wait_margin_us : 0;
        uint64_t wake = std::min(end, after + wait_slice_us);
        if (display_is_open()) wake = std::min(wake, std::max(display_next_present_us(), after));
        if (wake > after + 200) {
            std::this_thread::sleep_for(std::chrono::microseconds(wake - after));
        } else {
            std::this_thread::yield();
        }
    }
    machine_run_due_ticks();
}

void backend_poll() {
    const bool quiet = backend_now_us() - last_input_us > input_quiet_us;
    std::this_thread::sleep_for(quiet ? poll_sleep_idle : poll_sleep_active);
    keep_up(backend_now_us());
    machine_run_due_ticks();
}

void backend_set_mode(int mode) {
    if (mode == 19) {
        if (!display_open()) backend_exit(1);  // a game nobody can see cannot be played
        audio_open();
        events_taken = false;
        display_present_if_due(backend_now_us());
    } else {
        display_close();
    }
}

void backend_speaker(unsigned freq) {
    if (freq != 0) audio_open();
    audio_set_frequency(freq);
}

// The picture is taken through dac_read at each refresh: nothing to keep here.
void backend_palette_written(int, uint8_t, uint8_t, uint8_t) {
    if (timing_log_on()) timing_log("palette", timing_clock_us());
}

void backend_vector_changed(int, const char*) {}

FILE* backend_open_file(const char* name, const char* mode) { return std::fopen(name, mode); }

void* backend_alloc(unsigned long size) { return std::malloc(size); }

void backend_free(void* block) { std::free(block); }

long backend_time() { return static_cast<long>(std::time(nullptr)); }

void backend_exit(int status) {
    audio_close();
    display_close();
    SDL_Quit();
    std::exit(status);
}
