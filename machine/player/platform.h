// What the player's machine asks of the system it runs on beyond SDL, besides the stop signals
// (stop_signals.h), the program's folder (data_folder.h) and the timing log's clock and file
// (timing_log.h). Each platform answers in its own room: posix/ on a POSIX system, windows/ on
// Windows, page/ in the browser.
#pragma once

// The renderer question: whether OpenGL on this display draws with the processor (one of Mesa's
// software rasterizers, as on a desktop without a GPU or a virtual display), where SDL's GPU
// renderer would then cost far more than drawing the picture with the processor directly.
//
// Puts the question where answering takes time, so that the answer is ready when the window
// opens: called as early as the game lets the machine act (its first fade), while no window is
// open. Nothing happens once it has been put.
void platform_opengl_ask_early();

// The answer, waiting for it as long as it may take (it is put now where it was not yet): true
// also where it cannot be had in time, or no OpenGL renderer can be made at all. Called before
// this process starts SDL's video.
bool platform_opengl_is_software();

// The game ends before the answer came: whatever was asking goes with it.
void platform_opengl_forget();

// From the machine's switch-on: the program's sleeps end when they are asked to end, as near as
// the system allows, so that waits of a few milliseconds (a fade's steps) last as long as the
// game says.
void platform_precise_sleeps();

// From the machine's way out (backend_exit), once the window has closed: where the program's
// messages on standard error reach nobody (on Windows, a window program started without a
// console, as from Explorer), a failure's message (any status but 0) is shown to the player
// there, before the program ends.
void platform_program_ends(int status);
