// How the player's machine sleeps on Windows (sleep.h): always on the Windows room's own wait
// (windows/event_wait.cpp), with the window's messages once the window is open and without them
// before, so that the fade before the window keeps its pace too (the thread's own sleep would
// last whole periods of the system's timer, 15.6 ms by default) and a stop asked for meanwhile
// wakes it at once.
#include "machine/player/sleep.h"

#include "machine/player/event_wait.h"
#include "machine/player/player.h"

void sleep_for_us(uint64_t us) { wait_for_window_event(display_window(), us); }

void timed_wait(uint64_t until_us, void (*sleep_until)(uint64_t)) { sleep_until(until_us); }
