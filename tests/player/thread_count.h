// The threads of the test program, for the player's machine's tests: counted the platform's own
// way (posix/thread_count.cpp, windows/thread_count.cpp).
#pragma once

int thread_count();
