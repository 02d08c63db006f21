// The frame where SDL alone knows the window system (window_system.h): none is known before the
// window is made (Wayland and the page place their windows themselves), and a window asked to
// stand somewhere stands there.
#include "machine/player/window_system.h"

window_frame window_frame_expected() { return {}; }

SDL_Point window_position_for(SDL_Point frame_corner, window_frame) { return frame_corner; }
