// What the screens share.
#include "shell/screen_kit.h"

#include <cctype>
#include <cstring>

#include "base/state.h"
#include "machine/dos.h"
#include "machine/routines/mouse.h"
#include "shell/program.h"

namespace {

// Mouse commands.
constexpr int16_t show_pointer = 1;
constexpr int16_t hide_pointer = 2;
constexpr int16_t read_pointer = 3;

constexpr size_t picture_pixels = 320 * 200;

// std::toupper is defined only for EOF and values that fit an unsigned char, so what comes in must
// be a key from getch.
int Upper(int key) { return std::toupper(key); }

}  // namespace

void Hide_Pointer() { Squeeze_Mouse(hide_pointer, nullptr, nullptr, nullptr); }
void Show_Pointer() { Squeeze_Mouse(show_pointer, nullptr, nullptr, nullptr); }

void Load_Picture(pcx_picture& record, const char* file) {
    PCX_Init(&record);
    PCX_Load(file, &record, 0);
}

void Load_With_Palette(pcx_picture& record, const char* file) {
    PCX_Init(&record);
    PCX_Load(file, &record, 1);
}

void Copy_To_Double_Buffer(const pcx_picture& record) {
    if (record.buffer != nullptr) std::memcpy(double_buffer, record.buffer, picture_pixels);
}

void Show_Picture(pcx_picture& record, busy_show busy) {
    if (busy == busy_show::yes) BUSY = 1;
    PCX_Show_Buffer(&record);
    if (busy == busy_show::yes) BUSY = 0;
    PCX_Delete(&record);
}

void Put_Up_Picture(pcx_picture& record, const char* file, busy_show busy) {
    Hide_Pointer();
    Load_Picture(record, file);
    Show_Picture(record, busy);
    // Shown last, so that a press made while the picture was loading does not count as a click on
    // it.
    Show_Pointer();
}

int8_t Poll_Click(screen& table) {
    Squeeze_Mouse(read_pointer, &x, &y, &buttons);
    // Only x is halved: 500 becomes 250, while y is used as it is read.
    x = static_cast<int16_t>(x / 2);
    // The right button alone, or both together, is no click.
    if (buttons != 1) return no_click;
    return Check_Buttons(&table);
}

int Read_Key() { return kbhit() ? Upper(getch()) : no_key; }

int Wait_Key() {
    while (!kbhit()) {
    }
    return Upper(getch());
}

void Switch_Sound() {
    if (SOUND_ON != 0) {
        // Neither branch sets one flag while the other is still set, hence the opposite order of
        // stores below.
        SOUND_ON = 0;
        quiet = 1;
    } else {
        quiet = 0;
        SOUND_ON = 1;
    }
}

bool Global_Key_Quits(int key, q_key q) {
    // Keys are compared in upper case, so they must come folded; no_key matches none of them.
    if (key == 'B') Boss();
    if (key == 'M') Switch_Sound();
    return key == 'Q' && q == q_key::quits;
}

void Bring_In_Page(const char* file, void (*transition)()) {
    Load_Picture(intro_pcx, file);
    Copy_To_Double_Buffer(intro_pcx);
    // Set only after loading, so the lights go on blinking until the transition starts.
    BUSY = 1;
    transition();
    PCX_Show_Buffer(&intro_pcx);
    BUSY = 0;
    PCX_Delete(&intro_pcx);
}

bool Page_Key_Quits(q_key q) { return Global_Key_Quits(Wait_Key(), q); }
