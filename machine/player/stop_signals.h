// The signals that ask a program to end: SIGTERM (a kill, a shutdown), SIGINT (Ctrl+C) and
// SIGHUP (the terminal or the session gone).
//
// Caught from the moment the player's machine is switched on, before main, to the end: the
// handler only notes that one came, and the machine's service points then end the game as the
// B key does (the system's tick handler back, text mode, status 0).
#pragma once

// Catches the three signals, but for any the program was started with ignored (as nohup
// ignores SIGHUP), which stays ignored. SDL, started later, leaves them alone.
void stop_signals_catch();

// Whether one of them has come.
bool stop_signal_came();

// The three signals back to what they do by default: for a child process, which the game's
// service points do not watch.
void stop_signals_default();
