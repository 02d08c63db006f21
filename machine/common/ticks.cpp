// The BIOS tick counter, the interrupt vectors, the tick dispatcher and the service points that
// run it, and delay.
//
// The timer chip ticks 1,193,182 / 65,536 times a second, so tick n falls due at
// n * 65,536 / 1,193,182 s = n * 32,768,000,000 / 596,591 us. Both directions are computed in
// exact integers from the machine's clock, so the count never drifts however long a run lasts.
//
// Ticks run the handler on vector 0x1C in the main flow, at service points only: after every
// poll, and inside delay at the moment each tick falls due. While the handler runs no further
// tick starts; ticks that fall due meanwhile (a delay inside the handler lets its time pass)
// run one after another once it returns. Catching up has a limit: when more than
// max_ticks_behind ticks are due at once (the process was suspended, say), the older ones are
// dropped and only the latest runs, rather than a burst of handlers back to back.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

constexpr uint64_t tick_num_us = 32'768'000'000ull;  // one tick is tick_num_us / tick_den us
constexpr uint64_t tick_den = 596'591ull;
constexpr uint32_t max_ticks_behind = 8;
constexpr int timer_vector = 0x1C;

// The handler the machine starts with: it does nothing.
void system_tick_handler() {}

std::array<isr_ptr, 256> vectors{};

uint32_t ticks_run = 0;     // ticks handled (run or dropped) since reset
uint64_t next_tick_us = 0;  // when tick ticks_run + 1 falls due
bool handler_running = false;
uint16_t counter_at_start = 0;  // what the BIOS counter reads at clock 0

std::vector<std::pair<isr_ptr, std::string>>& handler_names() {
    static std::vector<std::pair<isr_ptr, std::string>> names;
    return names;
}

// Marks the handler as running for as long as it runs, even when the run unwinds through it.
struct running_guard {
    running_guard() { handler_running = true; }
    ~running_guard() { handler_running = false; }
    running_guard(const running_guard&) = delete;
    running_guard& operator=(const running_guard&) = delete;
};

}  // namespace

uint32_t machine_ticks_at(uint64_t now_us) {
    // now_us * 596,591 fits 64 bits for about 200 days of clock; beyond, use 128 bits.
    if (now_us < (1ull << 44)) return static_cast<uint32_t>(now_us * tick_den / tick_num_us);
    return static_cast<uint32_t>(static_cast<unsigned __int128>(now_us) * tick_den / tick_num_us);
}

uint64_t machine_tick_time_us(uint32_t tick) {
    // The first microsecond at which machine_ticks_at reaches tick: a ceiling division.
    unsigned __int128 n = static_cast<unsigned __int128>(tick) * tick_num_us;
    return static_cast<uint64_t>((n + tick_den - 1) / tick_den);
}

uint64_t machine_next_tick_us() { return next_tick_us; }

void machine_start_tick_count_at(uint16_t count) { counter_at_start = count; }

void reset_ticks() {
    vectors.fill(nullptr);
    vectors[timer_vector] = system_tick_handler;
    machine_name_handler(system_tick_handler, "system");
    ticks_run = 0;
    next_tick_us = machine_tick_time_us(1);
    handler_running = false;
    counter_at_start = 0;
}

uint16_t bios_tick_count() {
    machine_service_point(poll_kind::ticks);
    return static_cast<uint16_t>(machine_ticks_at(backend_now_us()) + counter_at_start);
}

isr_ptr dos_getvect(int vector) {
    if (vector < 0 || vector > 255) return nullptr;
    return vectors[static_cast<size_t>(vector)];
}

void dos_setvect(int vector, isr_ptr handler) {
    if (vector < 0 || vector > 255) return;
    vectors[static_cast<size_t>(vector)] = handler;
    backend_vector_changed(vector, machine_handler_name(handler));
}

void machine_run_due_ticks() {
    if (handler_running) return;
    uint64_t now = backend_now_us();
    while (now >= next_tick_us) {
        const uint32_t due = machine_ticks_at(now);
        if (due - ticks_run > max_ticks_behind) ticks_run = due - 1;  // drop the backlog
        ++ticks_run;
        next_tick_us = machine_tick_time_us(ticks_run + 1);
        if (isr_ptr handler = vectors[timer_vector]) {
            running_guard guard;
            handler();
        }
        now = backend_now_us();
    }
}

void machine_service_point(poll_kind kind) {
    backend_poll(kind);
    machine_run_due_ticks();
}

void delay(unsigned ms) {
    const uint64_t end = backend_now_us() + static_cast<uint64_t>(ms) * 1000;
    if (handler_running) {
        // Inside a handler the time just passes; the ticks it covers run once it returns.
        backend_wait_until_us(end);
        return;
    }
    machine_run_due_ticks();
    // Wait tick by tick, so that each tick's handler runs at the moment it falls due.
    while (next_tick_us <= end) {
        backend_wait_until_us(next_tick_us);
        machine_run_due_ticks();
    }
    if (backend_now_us() < end) backend_wait_until_us(end);
    machine_run_due_ticks();
}

void machine_name_handler(isr_ptr handler, const char* name) {
    if (handler == nullptr || name == nullptr) return;
    for (auto& entry : handler_names()) {
        if (entry.first == handler) {
            entry.second = name;
            return;
        }
    }
    handler_names().emplace_back(handler, name);
}

const char* machine_handler_name(isr_ptr handler) {
    if (handler == nullptr) return "null";
    for (const auto& entry : handler_names())
        if (entry.first == handler) return entry.second.c_str();
    return "unnamed";
}
