// The Windows room's own link between a stop asked by the system and the machine's waits: the
// event that the stop handlers set, which every wait of the machine also waits on, so that a
// stop asked for while the game sleeps wakes it at once.
#pragma once

#include <windows.h>

// A manual-reset event, set once a stop has been asked for (made when the stops are first
// caught; null before then).
HANDLE stop_event();
