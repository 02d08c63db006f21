// The seam between the shared PC emulation (machine/common) and the two machines.
//
// machine/common implements every service of machine/dos.h in terms of the hooks below; each
// machine (machine/player on SDL2, machine/virtual for tests) implements the hooks. Only the
// machine libraries include this header; the game never does.
#pragma once

#include <cstdint>
#include <cstdio>

#include "machine/common/files.h"  // the platform's files, which both machines open data with
#include "machine/dos.h"

// ---- Hooks each machine implements ---------------------------------------------------------

// Microseconds on the machine's monotonic clock since the machine started (reset).
uint64_t backend_now_us();

// Lets time pass until backend_now_us() >= until_us. The player's machine sleeps (in short
// slices, taking window events and presenting meanwhile); the virtual machine moves its clock
// and applies the scripted input events that fall due on the way.
void backend_wait_until_us(uint64_t until_us);

// What a service point polls: the player's machine sleeps in a poll only while nothing has
// happened that this kind of poll has not yet reported (an input event, a tick), and then
// until the next tick, the next present or an input event, whichever comes first; a poll of
// the retrace bit wakes as well when the bit next changes.
enum class poll_kind { keyboard, mouse, ticks, retrace };

// One poll of the outside world (kbhit, a mouse read, a tick-counter read, the retrace bit).
// The player's machine takes window events, presents a changed picture when it is due and
// waits as above; the virtual machine moves its clock by its poll step and applies due input
// events.
void backend_poll(poll_kind kind);

// The display mode changed (19 or 3).
void backend_set_mode(int mode);

// The speaker: freq Hz, or 0 for silence.
void backend_speaker(unsigned freq);

// A palette register's three components were written (the virtual machine records it).
void backend_palette_written(int reg, uint8_t red, uint8_t green, uint8_t blue);

// The mouse pointer was shown (visible) or hidden. Called on a change only.
void backend_pointer_changed(bool visible);

// The tick vector changed to handler (the virtual machine records it; the name is the one
// registered with machine_name_handler, or "system").
void backend_vector_changed(int vector, const char* handler_name);

// Opens name in the machine's data folder and records the open.
FILE* backend_open_file(const char* name, const char* mode);

// A piece of an open file is about to be read (dos_read): the player's machine ends the
// program here when it has been asked to end; the virtual machine does nothing.
void backend_reading_file();

// Allocates a block, or returns null (the virtual machine may be told to fail).
void* backend_alloc(unsigned long size);
void backend_free(void* block);

// Seconds since 1970.
long backend_time();

// Ends the run with status: the player's machine restores the display and ends the process;
// the virtual machine unwinds back to whoever started the run.
[[noreturn]] void backend_exit(int status);

// ---- What the shared emulation offers the machines -----------------------------------------

// Resets the shared state to a machine just switched on: frame and DAC cleared, keyboard
// buffer empty, mouse at (0, 0) with no buttons and the pointer hidden, the system's own
// handler on the tick vector, ticks counted from backend_now_us() == 0, rand seeded with 1.
void machine_reset_common();

// Runs the tick handler once for every tick that has fallen due since the last one it ran,
// unless a handler is running already. Each machine calls it after time moves in a poll or a
// wait; the shared services call it themselves at their service points.
void machine_run_due_ticks();

// The BIOS tick count for a moment of the machine's clock.
uint32_t machine_ticks_at(uint64_t now_us);

// The machine's clock time at which tick n falls due.
uint64_t machine_tick_time_us(uint32_t tick);

// When the next tick the handler has not yet run falls due, on the machine's clock.
uint64_t machine_next_tick_us();

// The first moment after now_us at which the retrace bit of port 0x3DA changes.
uint64_t machine_next_retrace_change_us(uint64_t now_us);

// The state of the runtime's random numbers: it moves at every dos_rand and dos_srand.
uint32_t machine_rand_state();

// Makes the BIOS counter read count at backend_now_us() == 0 (after machine_reset_common, which
// sets it back to 0), so that a run can start just before the counter wraps.
void machine_start_tick_count_at(uint16_t count);

// Input from the outside world.
void keyboard_push(uint8_t scan_code, uint8_t ascii);  // a key typed; lost when 15 wait
void mouse_move_to(int x639, int y199);                // driver coordinates, clamped
void mouse_set_buttons(int bits);  // held: bit 0 left, bit 1 right; a press is where the pointer is

// What the machines show.
bool mouse_pointer_visible();
int mouse_x();                // 0..639
int mouse_y();                // 0..199
int mouse_buttons();          // the buttons held at this moment
int keyboard_keys_waiting();  // keys in the BIOS buffer, 0..15 (a pending scan code not counted)
int current_video_mode();     // 3 until the first bios_set_mode
void dac_read(int reg, uint8_t rgb[3]);  // a register's components, 0..63
uint8_t dac_pixel_mask();                // port 0x3C6: pixel AND mask, 0xFF
// How many times a register has been written since the machine was switched on: while it reads
// the same, the palette is as it was, and a display need not read it again.
uint64_t dac_writes();

// A name for a handler, so that records of vector changes can say which one went in.
void machine_name_handler(isr_ptr handler, const char* name);
const char* machine_handler_name(isr_ptr handler);
