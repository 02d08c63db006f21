// The page's speaker (page_audio.cpp, compiled for the page alone): the square voice of
// square_voice.h, played by the browser's audio thread in an audio worklet, so that nothing of
// the game's sound runs on the page's own thread while a tone sounds, and asleep when it is
// silent: a short silence after the last tone, the page's audio context is suspended (no audio
// runs, in the page or in the browser's audio service), and the next tone wakes it, which takes
// the browser a few milliseconds.
//
// The page's sound starts with the first gesture (a key, a click or a touch), as browsers
// require; a page without audio worklets (one not served over HTTPS or from this machine) plays
// the same voice through a script processor on the page's thread, asleep in silence all the
// same. The desktop's build names these functions only in an `if constexpr (on_the_page)`
// (machine/player/audio.cpp).
#pragma once

// How long the speaker stays silent before the page's audio sleeps.
inline constexpr int page_audio_sleep_after_ms = 200;

// Makes the page's audio context and its voice, asleep until the first tone after a gesture.
// Nothing happens once made, or where the browser has no Web Audio.
void page_audio_open();

// The speaker at freq Hz, or silent (0): a tone wakes the sound, a silence puts it to sleep
// page_audio_sleep_after_ms later unless a tone comes first.
void page_audio_set_frequency(unsigned freq);

// Closes the page's audio context.
void page_audio_close();
