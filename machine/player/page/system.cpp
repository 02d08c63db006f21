// What the system answers on the page (stop_signals.h, data_folder.h, platform.h): a page has
// no signals, no program folder and no processes. Its files are in the folder it starts in, the
// browser decides how the page draws and how precisely its timers fire.
#include <filesystem>

#include "machine/player/data_folder.h"
#include "machine/player/platform.h"
#include "machine/player/stop_signals.h"

void stop_signals_catch() {}

bool stop_signal_came() { return false; }

void stop_signals_default() {}

std::filesystem::path program_folder() { return {}; }

// The page never asks: it draws its picture itself (page/picture.cpp).
void platform_opengl_ask_early() {}

bool platform_opengl_is_software() { return false; }

void platform_opengl_forget() {}

void platform_precise_sleeps() {}

// The page shows a failure itself: "The game has stopped.", with the game's message.
void platform_program_ends(int) {}
