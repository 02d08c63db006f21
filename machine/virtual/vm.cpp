// The virtual machine: a clock that only machine calls move, scripted input, and the record.
#include "machine/virtual/vm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>

#include "base/png/png.h"
#include "machine/common/backend.h"
#include "machine/common/pointer_arrow.h"

namespace {

constexpr int buffer_keys = 15;  // the BIOS keyboard buffer's room
constexpr uint64_t no_stop = std::numeric_limits<uint64_t>::max();
// A run without a stop time ends this long after the last scripted event, so none hangs.
constexpr uint64_t idle_stop_us = 10ull * 60 * 1000 * 1000;

// What unwinds a run: the program's exit, or the clock passing the stop time.
struct vm_exit_unwind {
    int status;
};
struct vm_stop_unwind {};

enum class event_kind { key, move, button, shot };

struct script_event {
    uint64_t us;
    event_kind kind;
    int a = 0, b = 0;  // key: scan, ascii; move: x, y; button: bit, down
    std::string path;  // shot
};

enum class record_kind { tone, palette, vector, open, pointer, exit };

struct record_entry {
    record_kind kind;
    size_t index;  // into the list of its kind
};

// What the machine looks like to a program between two polls: while it stays the same, the
// program has done nothing but poll (no wait, no tone, no palette write, no file, no key taken,
// no random number drawn, no memory taken or given back).
struct machine_look {
    uint64_t now_us = 0;
    size_t records = 0;  // palette writes among them
    int keys = 0;
    uint32_t rand = 0;
    size_t blocks = 0;
    bool operator==(const machine_look&) const = default;
};

// The polls made since the program last did anything else: their kinds and what each had
// reported, the last few of them. A program waiting in a loop asks the same questions over and
// over in the same order.
struct quiet_spell {
    static constexpr unsigned remembered = 16;  // three rounds of up to four polls
    struct poll {
        poll_kind kind{};
        uint64_t answer = 0;    // what its answer hung on as it returned (see answer_now)
        bool repeated = false;  // the poll of its kind before it in the spell found the same
    };
    std::array<poll, remembered> polls{};  // polls[n % remembered]: the spell's poll n
    unsigned length = 0;
    // By kind: whether it has been polled in the spell, where last, and what that poll found.
    std::array<bool, 4> answered{};
    std::array<unsigned, 4> last_poll{};
    std::array<uint64_t, 4> last_answer{};
    machine_look after_last{};  // as the last poll left it
};

struct vm_state {
    vm_config config;
    uint64_t now_us = 0;
    std::vector<script_event> script;
    size_t next_event = 0;
    uint64_t next_event_us = no_stop;
    uint64_t stop_us = no_stop;      // the stop time the script set
    uint64_t idle_base_us = 0;       // the clock when the current run started
    uint64_t run_stop_us = no_stop;  // where the clock stops: stop_us, or the idle limit
    int buttons = 0;
    uint64_t inputs_applied = 0;  // scripted events applied: what a poll may report
    quiet_spell quiet;
    uint64_t polls = 0;
    uint64_t keys_accepted = 0;         // scripted keys the buffer had room for
    uint64_t hidden_pointer_reads = 0;  // mouse reads made while the pointer was hidden

    std::vector<vm_tone> tones;
    bool tone_sounding = false;
    uint64_t tone_start_us = 0;
    std::vector<vm_palette_write> palette_writes;
    std::vector<vm_vector_change> vector_changes;
    std::vector<vm_file_open> file_opens;
    std::vector<vm_pointer_change> pointer_changes;
    std::vector<std::pair<uint64_t, int>> exits;  // ms, status
    std::vector<record_entry> records;            // every record, in the order it happened
    std::vector<vm_shot_failure> shot_failures;

    // Every block farmalloc handed out and farfree has not taken back.
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    unsigned stray_frees = 0;  // frees of blocks not handed out, or freed already
};

vm_state vm;

uint64_t ms_of(uint64_t us) { return us / 1000; }

void refresh_stop() {
    if (vm.stop_us != no_stop) {
        vm.run_stop_us = vm.stop_us;
    } else {
        const uint64_t last = vm.script.empty() ? 0 : vm.script.back().us;
        vm.run_stop_us = std::max(vm.idle_base_us, last) + idle_stop_us;
    }
}

std::string hex_byte(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", v & 0xFF);
    return text;
}

void refresh_next_event() {
    vm.next_event_us = vm.next_event < vm.script.size() ? vm.script[vm.next_event].us : no_stop;
}

void apply_event(const script_event& e) {
    switch (e.kind) {
        case event_kind::key:
            if (keyboard_keys_waiting() < buffer_keys) ++vm.keys_accepted;
            keyboard_push(static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b));
            break;
        case event_kind::move:
            mouse_move_to(e.a, e.b);
            break;
        case event_kind::button:
            vm.buttons = e.b ? (vm.buttons | e.a) : (vm.buttons & ~e.a);
            mouse_set_buttons(vm.buttons);
            break;
        case event_kind::shot:
            if (!vm_write_png(e.path)) vm.shot_failures.push_back({ms_of(vm.now_us), e.path});
            break;
    }
}

// Moves the clock to until_us, applying the scripted events that fall due on the way, each at
// its own time. Passing the run's stop time ends the run there.
void advance_to(uint64_t until_us) {
    if (until_us < vm.now_us) until_us = vm.now_us;
    const bool stopping = until_us > vm.run_stop_us;
    const uint64_t target = stopping ? vm.run_stop_us : until_us;
    while (vm.next_event_us <= target) {
        vm.now_us = std::max(vm.now_us, vm.next_event_us);
        // The event is taken off the script before it applies: a shot may take long, and an
        // event must never apply twice.
        const script_event e = vm.script[vm.next_event++];
        refresh_next_event();
        ++vm.inputs_applied;
        apply_event(e);
    }
    vm.now_us = std::max(vm.now_us, target);
    // While the run unwinds already (a destructor waiting, say), the clock just stays put.
    if (stopping && std::uncaught_exceptions() == 0) throw vm_stop_unwind{};
}

// Events applied long ago are dropped from the front of the script now and then, so that a run
// that keeps adding events as it goes (a player on the tick) holds only those still to come.
constexpr size_t trim_applied_at = 4096;

void trim_applied_events() {
    if (vm.next_event < trim_applied_at || vm.next_event * 2 < vm.script.size()) return;
    vm.script.erase(vm.script.begin(),
                    vm.script.begin() + static_cast<std::ptrdiff_t>(vm.next_event));
    vm.next_event = 0;
}

void add_event(script_event e) {
    trim_applied_events();
    // Time order; equal times keep the order they were given in. Events already applied stay.
    // Events given in time order (as the replay tool gives them) go on the end at once; one
    // given earlier than the last is inserted in its place.
    if (vm.script.empty() || vm.script.back().us <= e.us) {
        vm.script.push_back(std::move(e));
    } else {
        auto first = vm.script.begin() + static_cast<std::ptrdiff_t>(vm.next_event);
        auto at = std::upper_bound(first, vm.script.end(), e.us,
                                   [](uint64_t us, const script_event& s) { return us < s.us; });
        vm.script.insert(at, std::move(e));
    }
    refresh_next_event();
    refresh_stop();
}

void close_tone() {
    if (!vm.tone_sounding) return;
    vm.tones.back().length_ms = ms_of(vm.now_us) - ms_of(vm.tone_start_us);
    vm.tone_sounding = false;
}

void record(record_kind kind, size_t index) { vm.records.push_back({kind, index}); }

}  // namespace

// ---- Backend hooks -------------------------------------------------------------------------

uint64_t backend_now_us() { return vm.now_us; }

void backend_wait_until_us(uint64_t until_us) {
    advance_to(until_us);
    machine_run_due_ticks();
}

machine_look look_now() {
    return {vm.now_us, vm.records.size(), keyboard_keys_waiting(), machine_rand_state(),
            vm.blocks.size()};
}

// What a poll's answer hangs on, as it stands: the inputs applied for the keyboard and the
// mouse, the ticks for the tick counter, the moment of the next change for the retrace bit.
uint64_t answer_now(poll_kind kind) {
    switch (kind) {
        case poll_kind::keyboard:
        case poll_kind::mouse:
            return vm.inputs_applied;
        case poll_kind::ticks:
            return machine_ticks_at(vm.now_us);
        case poll_kind::retrace:
            return machine_next_retrace_change_us(vm.now_us);
    }
    return 0;
}

// The round of the loop the program waits in, when the spell shows one at this poll: this
// poll's kind came that many polls ago, and the two rounds before this poll asked the same in
// the same order and would each report now what they reported then. Single looks outside a
// loop must not pass for a round: a loop that ends on a tick may be followed by a look or two
// at the counter (a note of it, a wait's first reading) and then by a loop of its own. So a
// round of one question must have had the same answer three times before it is asked a
// fourth, and a longer round must have been asked three times over in the same order (a look
// between loops breaks the order). 0 when not so.
constexpr unsigned longest_round = 4;

unsigned quiet_round(const quiet_spell& q, poll_kind kind, bool& reads_retrace) {
    const auto at = [&](unsigned n) -> const quiet_spell::poll& {
        return q.polls[n % quiet_spell::remembered];
    };
    const auto k = static_cast<size_t>(kind);
    if (!q.answered[k] || q.last_answer[k] != answer_now(kind)) return 0;
    const unsigned next = q.length;  // this poll, not yet in the spell
    const unsigned round = next - q.last_poll[k];
    const unsigned rounds_seen = round == 1 ? 2 : 3;
    if (round > longest_round || next < rounds_seen * round) return 0;
    reads_retrace = false;
    for (unsigned i = 1; i <= round; ++i) {
        const quiet_spell::poll& first = at(next - round - i);
        if (at(next - i).kind != first.kind || first.answer != answer_now(first.kind)) return 0;
        if (round == 1 ? !first.repeated : at(next - 2 * round - i).kind != first.kind) return 0;
        reads_retrace = reads_retrace || first.kind == poll_kind::retrace;
    }
    return round;
}

// A poll moves the clock by one step. In a loop the program waits in (quiet_round), it moves
// the clock on by whole rounds instead, to this kind's poll at or just before the poll that
// would see the next change: a tick, a scripted event, the end of the run, the calendar
// clock's next second, and the retrace bit's next change when the loop reads it. Each poll
// skipped would have found what this one finds and moved the clock one step; landing on the
// same clock step, and on the same poll of the round, the loop sees each change where single
// steps show it, only sooner in real time. (Landing on another poll of the round would show a
// click to the key read before the mouse read, a millisecond early.)
void backend_poll(poll_kind kind) {
    if (kind == poll_kind::mouse && !mouse_pointer_visible()) ++vm.hidden_pointer_reads;
    ++vm.polls;
    quiet_spell& q = vm.quiet;
    const machine_look before = look_now();
    if (!(before == q.after_last)) {
        q.length = 0;
        q.answered = {};
    }

    const uint64_t step = vm.config.poll_step_us;
    uint64_t until = vm.now_us + step;
    bool reads_retrace = false;
    const unsigned round = vm.config.skip_quiet_polls ? quiet_round(q, kind, reads_retrace) : 0;
    if (round != 0) {
        const uint64_t next_second = (vm.now_us / 1'000'000 + 1) * 1'000'000;
        uint64_t change =
            std::min({machine_next_tick_us(), vm.next_event_us, vm.run_stop_us, next_second});
        if (reads_retrace) change = std::min(change, machine_next_retrace_change_us(vm.now_us));
        // The polls from this one on end a step apart; the first to end at the change or after
        // sees it.
        if (change > until) {
            const uint64_t seeing = (change - vm.now_us + step - 1) / step - 1;
            until = vm.now_us + ((round == 1 ? seeing : seeing / round * round) + 1) * step;
        }
    }
    const uint64_t inputs_before = vm.inputs_applied;
    const uint64_t tick_before = machine_next_tick_us();
    advance_to(until);
    const auto k = static_cast<size_t>(kind);
    const uint64_t answer = answer_now(kind);
    q.polls[q.length % quiet_spell::remembered] = {kind, answer,
                                                   q.answered[k] && q.last_answer[k] == answer};
    q.answered[k] = true;
    q.last_poll[k] = q.length;
    q.last_answer[k] = answer;
    ++q.length;
    machine_run_due_ticks();
    // Without an input or a tick, the poll has changed nothing but the clock.
    if (vm.inputs_applied == inputs_before && machine_next_tick_us() == tick_before) {
        q.after_last = before;
        q.after_last.now_us = vm.now_us;
    } else {
        q.after_last = look_now();
    }
}

void backend_set_mode(int) {}

void backend_speaker(unsigned freq) {
    close_tone();
    if (freq == 0) return;
    vm.tones.push_back({freq, ms_of(vm.now_us), 0});
    vm.tone_sounding = true;
    vm.tone_start_us = vm.now_us;
    record(record_kind::tone, vm.tones.size() - 1);
}

void backend_palette_written(int reg, uint8_t red, uint8_t green, uint8_t blue) {
    vm.palette_writes.push_back({ms_of(vm.now_us), reg, red, green, blue});
    record(record_kind::palette, vm.palette_writes.size() - 1);
}

void backend_vector_changed(int vector, const char* handler_name) {
    vm.vector_changes.push_back({ms_of(vm.now_us), vector, handler_name ? handler_name : "null"});
    record(record_kind::vector, vm.vector_changes.size() - 1);
}

void backend_pointer_changed(bool visible) {
    vm.pointer_changes.push_back({ms_of(vm.now_us), visible});
    record(record_kind::pointer, vm.pointer_changes.size() - 1);
}

FILE* backend_open_file(const char* name, const char* mode) {
    std::string path =
        vm.config.data_dir.empty() ? std::string(name) : vm.config.data_dir + "/" + name;
    FILE* f = open_data_file(path.c_str(), mode);
    vm.file_opens.push_back({ms_of(vm.now_us), name, f != nullptr});
    record(record_kind::open, vm.file_opens.size() - 1);
    return f;
}

void backend_reading_file() {}

void* backend_alloc(unsigned long size) {
    if (vm.config.alloc_limit != 0 && size > vm.config.alloc_limit) return nullptr;
    // Zeroed, so that a run never depends on what was in memory before it.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[size ? size : 1]());
    if (!block) return nullptr;
    vm.blocks.push_back(std::move(block));
    return vm.blocks.back().get();
}

void backend_free(void* block) {
    if (block == nullptr) return;
    // A block the machine did not hand out, or one freed already, is left alone and counted:
    // on the player's machine it would corrupt the heap.
    auto it = std::find_if(vm.blocks.begin(), vm.blocks.end(),
                           [block](const auto& b) { return b.get() == block; });
    if (it != vm.blocks.end()) {
        vm.blocks.erase(it);
    } else {
        ++vm.stray_frees;
    }
}

// The calendar clock starts at the scripted value and runs with the virtual clock, so that two
// reads minutes apart (the seeds of the two game halves) differ as they do on a real machine.
long backend_time() { return vm.config.time_seconds + static_cast<long>(vm.now_us / 1'000'000); }

void backend_exit(int status) {
    close_tone();
    vm.exits.emplace_back(ms_of(vm.now_us), status);
    record(record_kind::exit, vm.exits.size() - 1);
    throw vm_exit_unwind{status};
}

// ---- Control -------------------------------------------------------------------------------

void vm_reset(const vm_config& config) {
    vm = vm_state{};
    vm.config = config;
    // A poll must move the clock, or every busy loop of the game would wait for ever.
    if (vm.config.poll_step_us == 0) vm.config.poll_step_us = 1;
    machine_reset_common();
    machine_start_tick_count_at(config.start_tick);
    refresh_stop();
}

void vm_key_at(uint64_t ms, uint8_t scan_code, uint8_t ascii) {
    add_event({ms * 1000, event_kind::key, scan_code, ascii, {}});
}

void vm_move_at(uint64_t ms, int x639, int y199) {
    add_event({ms * 1000, event_kind::move, x639, y199, {}});
}

void vm_button_at(uint64_t ms, int button_bit, bool down) {
    add_event({ms * 1000, event_kind::button, button_bit & 3, down ? 1 : 0, {}});
}

void vm_click_at(uint64_t ms, int x639, int y199) {
    vm_move_at(ms, x639, y199);
    vm_button_at(ms, 1, true);
    vm_button_at(ms + 100, 1, false);
}

void vm_stop_at(uint64_t ms) {
    vm.stop_us = ms * 1000;
    refresh_stop();
}

void vm_shot_at(uint64_t ms, const std::string& path) {
    add_event({ms * 1000, event_kind::shot, 0, 0, path});
}

vm_outcome vm_run(const std::function<void()>& body) {
    vm.idle_base_us = vm.now_us;
    refresh_stop();
    vm_outcome outcome;
    try {
        advance_to(vm.now_us);  // the events scripted for the moment the run starts
        body();
    } catch (const vm_exit_unwind& e) {
        outcome.exited = true;
        outcome.status = e.status;
    } catch (const vm_stop_unwind&) {
        outcome.stopped = true;
    }
    close_tone();
    outcome.end_ms = ms_of(vm.now_us);
    return outcome;
}

// ---- Inspection ----------------------------------------------------------------------------

uint64_t vm_polls() { return vm.polls; }

uint64_t vm_now_ms() { return ms_of(vm.now_us); }

unsigned vm_stray_frees() { return vm.stray_frees; }
unsigned vm_blocks_held() { return static_cast<unsigned>(vm.blocks.size()); }
unsigned vm_keys_waiting() { return static_cast<unsigned>(keyboard_keys_waiting()); }
uint64_t vm_keys_taken() { return vm.keys_accepted - vm_keys_waiting(); }
uint64_t vm_hidden_pointer_reads() { return vm.hidden_pointer_reads; }
const unsigned char* vm_frame() { return vga_memory; }
void vm_palette(int reg, uint8_t rgb[3]) { dac_read(reg, rgb); }
int vm_video_mode() { return current_video_mode(); }
bool vm_pointer_visible() { return mouse_pointer_visible(); }

const std::vector<vm_tone>& vm_tones() { return vm.tones; }
const std::vector<vm_palette_write>& vm_palette_writes() { return vm.palette_writes; }
const std::vector<vm_vector_change>& vm_vector_changes() { return vm.vector_changes; }
const std::vector<vm_file_open>& vm_file_opens() { return vm.file_opens; }
const std::vector<vm_shot_failure>& vm_shot_failures() { return vm.shot_failures; }
const std::vector<vm_pointer_change>& vm_pointer_changes() { return vm.pointer_changes; }

std::vector<std::string> vm_record_lines(bool all_palette) {
    std::vector<std::string> lines;
    lines.reserve(vm.records.size());
    char text[160];
    for (const record_entry& r : vm.records) {
        switch (r.kind) {
            case record_kind::tone: {
                const vm_tone& t = vm.tones[r.index];
                std::snprintf(text, sizeof text, "%llu tone %u %llu",
                              static_cast<unsigned long long>(t.start_ms), t.freq,
                              static_cast<unsigned long long>(t.length_ms));
                break;
            }
            case record_kind::palette: {
                const vm_palette_write& p = vm.palette_writes[r.index];
                if (!all_palette && (p.reg < 220 || p.reg > 231)) continue;
                std::snprintf(text, sizeof text, "%llu palette %d %d %d %d",
                              static_cast<unsigned long long>(p.ms), p.reg, p.red, p.green, p.blue);
                break;
            }
            case record_kind::vector: {
                const vm_vector_change& v = vm.vector_changes[r.index];
                lines.push_back(std::to_string(v.ms) + " vector " + hex_byte(v.vector) + " " +
                                v.handler);
                continue;
            }
            case record_kind::open: {
                const vm_file_open& f = vm.file_opens[r.index];
                lines.push_back(std::to_string(f.ms) + " open " + f.name +
                                (f.found ? "" : " missing"));
                continue;
            }
            case record_kind::pointer: {
                const vm_pointer_change& c = vm.pointer_changes[r.index];
                lines.push_back(std::to_string(c.ms) + " pointer " +
                                (c.visible ? "shown" : "hidden"));
                continue;
            }
            case record_kind::exit:
                std::snprintf(text, sizeof text, "%llu exit %d",
                              static_cast<unsigned long long>(vm.exits[r.index].first),
                              vm.exits[r.index].second);
                break;
        }
        lines.emplace_back(text);
    }
    return lines;
}

bool vm_write_png(const std::string& path) {
    // The DAC's 6-bit components widened to 8 bits, the top bits repeated below.
    std::array<uint32_t, 256> colours;
    for (int reg = 0; reg < 256; ++reg) {
        uint8_t c[3];
        dac_read(reg, c);
        auto eight = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
        colours[static_cast<size_t>(reg)] = eight(c[0]) << 16 | eight(c[1]) << 8 | eight(c[2]);
    }
    const uint8_t mask = dac_pixel_mask();
    std::vector<uint32_t> picture(64000);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = colours[vga_memory[i] & mask];
    // The pointer, as the player's screen shows it over the frame.
    if (mouse_pointer_visible()) draw_pointer(picture, mouse_x(), mouse_y());
    std::vector<uint8_t> rgb(64000 * 3);
    for (size_t i = 0; i < picture.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(picture[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(picture[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(picture[i]);
    }
    return write_png_rgb(path, 320, 200, rgb.data());
}
