// Whether the player's machine runs in a web page (compiled to WebAssembly with emscripten)
// rather than on a desktop. The few places where the two differ test it.
#pragma once

#ifdef __EMSCRIPTEN__
inline constexpr bool on_the_page = true;
#else
inline constexpr bool on_the_page = false;
#endif
