// Timestamps for measuring the player's machine from outside (bench/idle.sh, bench/pace.sh,
// bench/page_idle.sh): when the log is on, each palette write, each pointer move, each present
// and each timed wait of the game (a `delay`, or a step of one) is written as one line,
// "<us> <what>": "<us> palette <reg> <r> <g> <b>", "<us> pointer", "<us> present" ("<us> present
// black" until the first picture that is not all black), "<us> wait <asked_us> <started_us>" (at
// the wait's end: how long it was asked to last, and when it started; "... tick" added for the
// part of a delay that waits up to the next tick, so that each delay's last wait is the
// unmarked one), and the renderer chosen,
// "<us> renderer <name>", when the window opens. The times are microseconds of the system's
// monotonic clock (CLOCK_MONOTONIC; on Windows, the performance counter; on the page, the page's
// own clock, performance.now()), so that another program can line its own times up with them.
//
// On the desktop the log is on when the environment variable LIGHTRECALL_TIMING_LOG names a
// file; on the page, when the page holds an array `lightrecallTimingLog` before the game starts,
// to which each line is added. Off, and free, otherwise.
//
// A small library of its own, which the player's machine and the benches link: each platform
// keeps its clock and writes its log in its own room (posix/timing_log.cpp,
// windows/timing_log.cpp, page/timing_log.cpp).
#pragma once

#include <cstdint>

// Microseconds of the system's monotonic clock.
uint64_t timing_clock_us();

// True when the log is on.
bool timing_log_on();

// Writes "<us> <what>" when the log is on.
void timing_log(const char* what, uint64_t us);
