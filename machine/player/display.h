// The player's screen: a resizable window showing the 320 x 200 frame through the palette, at
// 4:3 with black bars, and the game's mouse pointer over it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "machine/player/view.h"

// Opens the window (starting SDL's video), 960 x 720, titled "lightrecall". Returns false,
// with SDL's reason on standard error, when no window can be made.
bool display_open();

// Closes the window. Nothing happens when none is open.
void display_close();

bool display_is_open();

// The window while it is open, else null.
SDL_Window* display_window();

// Shows the frame, the palette and the pointer as they are now, if a display refresh is due at
// now_us (the machine's clock) and the picture has changed since it was last shown.
void display_present_if_due(uint64_t now_us);

// When the next refresh falls due on the machine's clock (0 when no window is open).
uint64_t display_next_present_us();

// A window event: the picture is shown again at the next refresh after anything that may have
// spoilt it (resize, expose, a move to another display).
void display_window_event(const SDL_WindowEvent& event);

// The renderer lost its textures (SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET).
void display_textures_lost();

// Alt+Enter: desktop fullscreen on and off.
void display_toggle_fullscreen();

// Draws the frame, the palette and the pointer as they are now and reads back what the window
// shows, without presenting: width x height pixels of 0x00RRGGBB, top row first. For tests and
// screenshots. False when no window is open or the renderer cannot be read.
bool display_capture(std::vector<uint32_t>& pixels, int& width, int& height);

// The mouse driver's position for a point of the window.
driver_point display_window_to_driver(int wx, int wy);
