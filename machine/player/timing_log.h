// Timestamps for measuring the player's machine from outside (bench/idle.sh): when the
// environment variable LIGHTRECALL_TIMING_LOG names a file, each palette write, each pointer
// move and each present is written there as one line, "<us> <what>" ("<us> palette <reg> <r>
// <g> <b>", "<us> pointer", "<us> present" ("<us> present black" until the first picture that
// is not all black), and the renderer chosen, "<us> renderer <name>",
// when the window opens), in microseconds of the
// system's monotonic clock (CLOCK_MONOTONIC), so that another program can line its own times up
// with them. Off, and free, when the variable is not set.
#pragma once

#include <cstdint>

// Microseconds of CLOCK_MONOTONIC.
uint64_t timing_clock_us();

// True when the log is on.
bool timing_log_on();

// Writes "<us> <what>" when the log is on.
void timing_log(const char* what, uint64_t us);
