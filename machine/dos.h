// The machine services: everything the game asks of the PC it runs on.
//
// The game code calls only these functions and objects. Two machines provide them, chosen at
// link time: the player's machine (machine/player, on SDL2) and the virtual machine
// (machine/virtual, for tests and tools). Both share the parts that are plain emulation of
// PC hardware (machine/common): the frame memory, the VGA DAC behind its ports, the BIOS
// keyboard buffer, the mouse driver's state, the timer-tick vector and the runtime's random
// numbers.
//
// Ticks without threads: the handler installed on vector 0x1C runs in the main flow, once per
// elapsed tick, inside the calls marked "service point" below (the calls that wait or poll).
// While a handler runs, further ticks are held back and run one after another once it returns;
// a handler never interrupts itself. Nothing runs concurrently with the game logic.
//
// DOS names that C++ reserves or the C library already uses get a prefix: `dos_rand`,
// `dos_srand`, `dos_time`, `dos_exit`, `dos_fopen`, `dos_getvect`, `dos_setvect`.
#pragma once

#include <cstdint>
#include <cstdio>

// ---- Display -------------------------------------------------------------------------------

// BIOS video mode set (int 10h, function 0). 19 (0x13): 320 x 200 with 256 colours, the frame
// cleared to colour 0; 3: the text screen (the window closes on the player's machine).
void bios_set_mode(int mode);

// The 64,000 bytes of the mode-19 frame, rows of 320 from the top. A stored byte shows at the
// next presentation, which happens at every service point.
extern unsigned char vga_memory[64000];

// VGA port I/O. The DAC: 0x3C6 pixel mask, 0x3C7 read index, 0x3C8 write index, 0x3C9 data
// (three components in turn, 6 bits each, the index moving on after the third). 0x3DA, input
// status: bit 3 is set during vertical retrace; reading it is a service point.
void outp(unsigned port, unsigned char value);
unsigned char inp(unsigned port);

inline constexpr unsigned port_dac_mask = 0x3C6;
inline constexpr unsigned port_dac_read_index = 0x3C7;
inline constexpr unsigned port_dac_write_index = 0x3C8;
inline constexpr unsigned port_dac_data = 0x3C9;
inline constexpr unsigned port_input_status = 0x3DA;
inline constexpr unsigned char status_vertical_retrace = 0x08;  // bit 3 of port_input_status

// ---- Timer tick ----------------------------------------------------------------------------

// Ticks per second of the BIOS counter: 1,193,182 / 65,536, about 18.2.
inline constexpr double bios_ticks_per_second = 1193182.0 / 65536.0;

// The BIOS tick counter (the word at 0000:046C), wrapping at 65,536. A service point.
uint16_t bios_tick_count();

// A timer-tick handler: no arguments, no result.
using isr_ptr = void (*)();

// The vector 0x1C. At start it holds the system's own handler, which does nothing.
isr_ptr dos_getvect(int vector);
void dos_setvect(int vector, isr_ptr handler);

// ---- Mouse driver (int 33h) ----------------------------------------------------------------

// Registers for `int86`, laid out as the DOS compilers' union REGS.
struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WORDREGS x;
    BYTEREGS h;
};

// Software interrupt. Only 0x33, the mouse driver, is provided: function (ax) 0 reset (ax
// 0xFFFF when a mouse is present, bx its buttons), 1 show pointer, 2 hide pointer, 3 state (bx
// buttons: bit 0 left, bit 1 right; cx x 0..639; dx y 0..199), 0x1A set sensitivity (bx, cx,
// dx). Returns out->x.ax. Reading the state is a service point.
int int86(int intno, REGS* in, REGS* out);

// ---- Speaker and waits ---------------------------------------------------------------------

// One square-wave voice: `sound` starts a tone of freq Hz (replacing any tone sounding),
// `nosound` stops it.
void sound(unsigned freq);
void nosound();

// Waits ms milliseconds. A service point; inside a tick handler it waits without running ticks.
void delay(unsigned ms);

// ---- Keyboard ------------------------------------------------------------------------------

// The BIOS keyboard buffer holds up to 15 keys; a key typed into a full buffer is lost.
// `kbhit` is non-zero while a key waits (a service point). `getch` waits for a key and returns
// its character code; an extended key (arrows, F1..F10, Home, End, PgUp, PgDn, Ins, Del)
// gives 0, and the next `getch` its scan code.
int kbhit();
int getch();

// ---- ROM font ------------------------------------------------------------------------------

// The 8 x 8 character glyphs for codes 0..127: 8 bytes a glyph, top row first, bit 7 the
// leftmost pixel.
extern const unsigned char rom_font_8x8[128 * 8];

// ---- Memory --------------------------------------------------------------------------------

// Heap blocks larger than 64 KB. farmalloc returns null when no memory is left.
void* farmalloc(unsigned long size);
void farfree(void* block);

// ---- Files ---------------------------------------------------------------------------------

// Opens a file of the game's data folder (on the player's machine the current directory when
// the game's first picture is there, else the folder installed with the program; on the
// virtual machine the chosen folder). The result is an ordinary stdio stream. For reading only
// a regular file opens: a folder, a FIFO or a device gives null, as a missing file does.
FILE* dos_fopen(const char* name, const char* mode);

// Reads up to n bytes of a file opened with dos_fopen into buffer, from where the file stands
// (DOS's read, int 21h function 3Fh, on the file's handle): the count read, 0 at the end of
// the file, -1 on an error. A read that a signal interrupts is made again. Each read is a
// service point for the end of the program only: the player's machine ends the game there
// when it has been asked to end (a stop signal), so that a huge file read a piece at a time
// never holds that up; no tick runs, no input is taken and nothing is presented.
long dos_read(FILE* file, void* buffer, unsigned long n);

// Reads up to n bytes of a file opened with dos_fopen from offset, as dos_read does (the same
// results, the same service point), but where the file stands does not change. Offsets are
// 64-bit: a file of gigabytes is read to its end.
long dos_read_at(FILE* file, void* buffer, unsigned long n, uint64_t offset);

// The size in bytes of a file opened with dos_fopen, or -1 when it cannot be had. Where the
// file stands does not change.
int64_t dos_file_size(FILE* file);

// ---- Runtime -------------------------------------------------------------------------------

// The DOS-era C runtime's generator: state = state * 22695477 + 1, result bits 16..30
// (0..32767). Seeded with 1 until `dos_srand`.
int dos_rand();
void dos_srand(unsigned seed);

// Seconds since 1970 (the real clock, or the virtual machine's scripted value). Also stored
// through t when t is not null.
long dos_time(long* t);

// Ends the run with status. On the player's machine the process ends; on the virtual machine
// the run ends and control returns to whoever started it.
[[noreturn]] void dos_exit(int status);
