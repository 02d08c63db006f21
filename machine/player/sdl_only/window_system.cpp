// The window system where SDL alone knows it (window_system.h, display_lost.h, presenter.h): a
// build without Xlib, on Wayland alone or any other system SDL runs on, the page, and Windows,
// whose SDL driver does all there is to do but for the frame (window_frame.cpp here and in
// windows/). There the player's machine asks nothing of it beyond SDL: a window manager is taken
// to be there, and SDL's renderers draw the picture.
#include "machine/player/window_system.h"

#include "machine/player/display_lost.h"
#include "machine/player/presenter.h"

void window_system_before_video() {}

bool window_manager_present(SDL_Window*) { return true; }

void display_lost_ends_the_program() {}

void window_lost_ends_the_program() {}

void window_lost_watch(SDL_Window*) {}

presenter_ptr window_system_presenter(SDL_Window*) { return nullptr; }
