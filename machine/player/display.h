// The player's screen: a resizable window showing the 320 x 200 frame through the palette, at
// 4:3 with black bars, and the game's mouse pointer over it.
//
// The picture is presented when it changes (frame, palette, pixel mask or pointer), at once,
// but never sooner than one display refresh after the last present; an unchanged picture is
// never presented again. Where a GPU renders, it scales the picture; without one (a software
// OpenGL), the picture is scaled once, in one sharp pass, with the processor. On the page a
// present hands the picture to the page, which draws it. Each of these drawing paths is a
// presenter (presenter.h), which the platform chooses.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "machine/player/player.h"
#include "machine/player/view.h"

// Opens the window (starting SDL's video), titled "Light Recall", with the system's cursor
// hidden over it: 960 x 720, or smaller where that does not fit the screen with the window
// manager's frame (see first_window). Returns false, with the reason on standard error, when
// no window can
// be made, or when SDL found no display and fell back to its offscreen or dummy driver without
// SDL_VIDEODRIVER asking for it.
bool display_open();

// Gets ready to open the window, before the game asks for it: the platform starts finding out
// what its choice of presenter needs to know (presenter_prepare: on a POSIX desktop the renderer
// question goes to a child process, where one must be asked). Called while the game runs
// without a window (its first fade); does nothing while a window is open.
void display_prepare();

// Closes the window. Nothing happens when none is open.
void display_close();

bool display_is_open();

// display_window: player.h.

// Looks at the picture as it is now: when it has changed since it was last presented and a
// present is due at now_us (the machine's clock), presents it. Returns when the next present
// falls due for a change not yet shown, or UINT64_MAX when nothing waits to be shown.
uint64_t display_update(uint64_t now_us);

// A window event: the picture is shown again after anything that may have spoilt it (resize,
// expose, a move to another display).
void display_window_event(const SDL_WindowEvent& event);

// The renderer lost its textures (SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET).
void display_textures_lost();

// Alt+Enter: fullscreen on and off (window_toggle_fullscreen, window.h).
void display_toggle_fullscreen();

// Whether the player points with a finger (SDL's touch events and the mouse events it makes of
// them) or with a mouse or pen. While a finger points, the game's arrow is not drawn over the
// picture, since the finger is where the player points; the next move of a mouse or pen draws
// it again. The game's own showing and hiding of the pointer still decide where it may be
// drawn. A page on a touch screen starts with fingers.
void display_pointer_by_finger(bool finger);

// The renderer in use ("software", "opengl", "xlib", "page", ...), or "" when no window is open.
const char* display_renderer_name();

// How many times the picture has been presented since the window opened, and when it was
// last presented (the machine's clock).
uint64_t display_present_count();
uint64_t display_last_present_us();

// The time between two presents: one refresh of the display the window is on.
uint64_t display_refresh_us();

// Draws the frame, the palette and the pointer as they are now and reads back what the window
// shows, without presenting: width x height pixels of 0x00RRGGBB, top row first. For tests and
// screenshots. False when no window is open or the renderer cannot be read.
bool display_capture(std::vector<uint32_t>& pixels, int& width, int& height);

// The mouse driver's position for a point of the window.
driver_point display_window_to_driver(int wx, int wy);

// Whether SDL's choice of video driver means that no display was found: the offscreen and dummy
// drivers show nothing, and count as a display only when SDL_VIDEODRIVER (requested, a list of
// names separated by commas) names them.
bool video_driver_shows_nothing(const char* driver, const char* requested);
