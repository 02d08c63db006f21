// The virtual machine: the machine services for tests and tools.
//
// A virtual clock in milliseconds that only machine calls advance: `delay` by its length, and
// every poll (kbhit, a mouse read, a read of the tick counter, the retrace bit) by a small fixed
// step, so that the game's busy loops make progress. A loop that asks the same round of
// questions a third time with nothing new and nothing else done has its clock moved on by
// whole rounds, to where the next change would be seen (see backend_poll in vm.cpp): the
// program sees every change at the same step and in the same poll as with single steps, with
// far fewer polls. Input is scripted at virtual times; the
// machine records every tone, palette-register write, file opened, tick-vector change and the
// exit status, and the frame and palette can be read at any moment. `dos_exit` ends the run,
// not the process. The same script, seed and files always give the same record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct vm_config {
    std::string data_dir = ".";     // where dos_fopen finds files
    long time_seconds = 0;          // what dos_time returns at virtual time 0; it runs on
    unsigned poll_step_us = 1000;   // how far one poll moves the clock
    bool skip_quiet_polls = true;   // false: every poll moves one step (a reference for tests)
    unsigned long alloc_limit = 0;  // farmalloc fails for blocks larger than this; 0: no limit
    uint16_t start_tick = 0;        // what the BIOS tick counter reads at clock 0
};

// Switches the machine on afresh: clock at 0, records and script empty, shared PC state reset
// (see machine_reset_common).
void vm_reset(const vm_config& config = {});

// ---- Script: input events at virtual times (ms); they apply when the clock reaches them ----

void vm_key_at(uint64_t ms, uint8_t scan_code, uint8_t ascii);
void vm_move_at(uint64_t ms, int x639, int y199);
void vm_button_at(uint64_t ms, int button_bit, bool down);  // button_bit 1 left, 2 right
void vm_click_at(uint64_t ms, int x639, int y199);          // move, left down, up 100 ms later
// The run ends (as if the machine were switched off) once the clock passes ms; the clock
// stands at ms exactly when it ends. Without a stop time a run ends 10 minutes of virtual time
// after the last scripted event (or after its start), so that no run hangs.
void vm_stop_at(uint64_t ms);
// When the clock passes ms, the frame is written through the palette to path (a PNG). A shot
// that cannot be written is listed in vm_shot_failures.
void vm_shot_at(uint64_t ms, const std::string& path);

// ---- Running ---------------------------------------------------------------------------------

struct vm_outcome {
    bool exited = false;   // dos_exit was called
    int status = 0;        // its status
    bool stopped = false;  // the clock passed the vm_stop_at time
    uint64_t end_ms = 0;   // the clock when the run ended
};

// Runs body on the machine until it returns, calls dos_exit, or the stop time passes.
vm_outcome vm_run(const std::function<void()>& body);

// ---- Inspection ----------------------------------------------------------------------------

uint64_t vm_now_ms();
// How many polls the program has made since the reset (the work the machine has done for it).
uint64_t vm_polls();
// How many times farfree was given a block the machine did not hand out or had taken back
// already (null excepted). The machine ignores such frees; the player's machine would not.
unsigned vm_stray_frees();
// How many blocks farmalloc has handed out that farfree has not taken back yet.
unsigned vm_blocks_held();
// Keys typed (scripted) and still waiting in the BIOS buffer, and how many keys the program has
// taken from it since the reset (a key typed into a full buffer is lost and never counted).
unsigned vm_keys_waiting();
uint64_t vm_keys_taken();
const unsigned char* vm_frame();  // the 64,000-byte frame
void vm_palette(int reg, uint8_t rgb[3]);
int vm_video_mode();
bool vm_pointer_visible();
// How many times the program has read the mouse (its buttons and position) while the pointer
// was hidden: a screen that takes clicks without showing where they land.
uint64_t vm_hidden_pointer_reads();

struct vm_tone {
    unsigned freq;
    uint64_t start_ms;
    uint64_t length_ms;
};
struct vm_palette_write {
    uint64_t ms;
    int reg;
    uint8_t red, green, blue;
};
struct vm_vector_change {
    uint64_t ms;
    int vector;
    std::string handler;  // the name given with machine_name_handler, or "system"
};
struct vm_file_open {
    uint64_t ms;
    std::string name;
    bool found;
};

struct vm_pointer_change {
    uint64_t ms;
    bool visible;  // shown, or hidden
};

struct vm_shot_failure {
    uint64_t ms;
    std::string path;
};

const std::vector<vm_tone>& vm_tones();
const std::vector<vm_palette_write>& vm_palette_writes();
const std::vector<vm_vector_change>& vm_vector_changes();
const std::vector<vm_file_open>& vm_file_opens();
const std::vector<vm_shot_failure>& vm_shot_failures();
const std::vector<vm_pointer_change>& vm_pointer_changes();

// The whole record as text, one event a line in time order, as the replay tool prints it:
//   <ms> tone <freq> <length_ms>
//   <ms> palette <reg> <r> <g> <b>        (registers 220..231 only unless all_palette)
//   <ms> open <name> [missing]
//   <ms> vector <hex vector> <handler>
//   <ms> pointer shown|hidden           (a change of the pointer's visibility)
//   <ms> exit <status>
std::vector<std::string> vm_record_lines(bool all_palette = false);

// Writes the frame through the palette as a 320 x 200 PNG, with the pointer drawn over it where
// it is visible, as the player's screen shows it. Returns false on failure.
bool vm_write_png(const std::string& path);
