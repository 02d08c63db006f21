// The threads of the test program on Windows (thread_count.h): its own in the system's list of
// every thread.
#include "tests/player/thread_count.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

int thread_count() {
    int threads = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++threads;
    CloseHandle(snapshot);
    return threads;
}
