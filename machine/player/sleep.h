// How the player's machine sleeps, on each platform: on a desktop on the window's events
// (desktop/sleep.cpp), on the page by handing control back to the browser (page/wait.cpp).
#pragma once

#include <cstdint>

// Sleeps for us microseconds, or until an input event may be waiting.
void sleep_for_us(uint64_t us);

// A timed wait of the game's (a delay, or a step of one), until the machine's clock reads
// until_us, slept with sleep_until (the machine's sleep, which presents the picture when it
// falls due meanwhile).
void timed_wait(uint64_t until_us, void (*sleep_until)(uint64_t until_us));
