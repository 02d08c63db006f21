// What the screens share: putting up a picture, polling the pointer and the keyboard, the
// sound switch, and bringing in and waiting on a page.
#pragma once

#include <cstdint>

#include "gfx/pcx.h"
#include "shell/hot_zones.h"

// The mouse pointer. A show also starts the screen's clicks afresh: presses made before it do
// not count on the screen (see machine/common/mouse_driver.cpp).
void Hide_Pointer();
void Show_Pointer();

// PCX_Init on the record and PCX_Load of the file, leaving the palette in force as it is.
void Load_Picture(pcx_picture& record, const char* file);
// The same with the picture's own palette: the screen takes its colours at once.
void Load_With_Palette(pcx_picture& record, const char* file);
// Copies a loaded picture's 64,000 pixels into the double buffer; a picture that could not be
// allocated leaves the double buffer as it was.
void Copy_To_Double_Buffer(const pcx_picture& record);

// Whether BUSY is set around a picture's show, keeping the blinking lights dark meanwhile.
enum class busy_show { no, yes };

// PCX_Show_Buffer of the record (BUSY 1 around it when asked), then PCX_Delete: the picture
// stays on the screen and its memory goes back.
void Show_Picture(pcx_picture& record, busy_show busy);

// Putting up a screen's picture: the pointer hidden, the picture loaded, shown and freed, the
// pointer shown again.
void Put_Up_Picture(pcx_picture& record, const char* file, busy_show busy);

// No key is waiting (Read_Key), or a click missed every zone (Poll_Click).
inline constexpr int no_key = -1;
inline constexpr int8_t no_click = -1;

// One poll of the pointer into x, y and buttons, x halved to 0..319. On a click (the left
// button alone) the zone of table under the pointer, as Check_Buttons finds it; otherwise
// no_click. The driver reports each press to one poll, so a button held down clicks once.
int8_t Poll_Click(screen& table);

// The waiting key folded to upper case, or no_key when none waits.
int Read_Key();
// Waits until a key is typed (the mouse is not read meanwhile); the key folded to upper case.
int Wait_Key();

// The sound switch behind key M: off (and remembered as the player's choice) when on, on when
// off. On switching on, quiet is cleared before SOUND_ON is set, so that a blink's tone falling
// between the two stores cannot switch the sound off again.
void Switch_Sound();

// The keys every polled screen reads: B leaves the program at once, M switches the sound.
// Returns true for Q on a screen that offers the quit screen.
enum class q_key { ignored, quits };
bool Global_Key_Quits(int key, q_key q);

// Brings a page in from the double buffer: the picture loaded into intro_pcx and copied into
// the double buffer, then with BUSY set the transition and the whole picture shown once more,
// then the record freed.
void Bring_In_Page(const char* file, void (*transition)());

// Waiting on a page: one key. B leaves the program, M switches the sound and turns the page,
// any other key turns it. Q opens the quit screen on the pages that offer it (true is
// returned), and turns the page like any other key on the others.
bool Page_Key_Quits(q_key q);
