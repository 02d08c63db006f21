// Whether the player's machine runs in a web page (compiled to WebAssembly with emscripten)
// rather than on a desktop. What the page does its own way is in its room (page/); the two
// places where the same code behaves a little differently there test this: a timed wait is
// never finished by spinning on the clock (backend.cpp), and the pointer's place is not asked
// of the system after the window moves (input.cpp).
#pragma once

#ifdef __EMSCRIPTEN__
inline constexpr bool on_the_page = true;
#else
inline constexpr bool on_the_page = false;
#endif
