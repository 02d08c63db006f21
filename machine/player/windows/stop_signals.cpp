// The stops Windows asks of a program: Ctrl+C or Ctrl+Break in the console it was started from,
// that console closed, the user logging off and the system shutting down. A console program is
// told them through its console control handler; a window program (the game has no console of
// its own) hears the session's end through its window, as WM_QUERYENDSESSION and WM_ENDSESSION.
// Each only notes that a stop came and sets the stop event, which wakes the game's wait; the
// machine's next service point then ends the game as the B key does.
#include "machine/player/stop_signals.h"

#include <windows.h>

#include <atomic>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/player/windows/console.h"
#include "machine/player/windows/stop_event.h"

namespace {

std::atomic<bool> came{false};
HANDLE stop_set = nullptr;

void note_stop() {
    came.store(true);
    if (stop_set != nullptr) SetEvent(stop_set);
}

// Runs on a thread of its own. For Ctrl+C and Ctrl+Break the program goes on when it returns;
// for a closed console, a logoff or a shutdown the system ends the process as soon as it
// returns, so it waits for the game to end itself (the system gives it 5 s or more).
BOOL WINAPI console_stop(DWORD kind) {
    note_stop();
    if (kind == CTRL_C_EVENT || kind == CTRL_BREAK_EVENT) return TRUE;
    Sleep(INFINITE);
    return TRUE;
}

// Sees every message sent to a window of the game's thread before the window does (the session's
// messages are sent, never posted, so they pass no message loop). Asked whether the session may
// end (a logoff, a shutdown), the game ends there and then, as its service point would (its
// window closed, status 0): the system may end the process as soon as the question has been
// answered, before the game would reach its next service point, and a game has nothing to keep.
// (The system's tick handler is not put back: it lives in the game's process alone.)
LRESULT CALLBACK session_end(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent != nullptr &&
        (sent->message == WM_QUERYENDSESSION || sent->message == WM_ENDSESSION)) {
        note_stop();
        bios_set_mode(3);
        backend_exit(0);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

HANDLE stop_event() { return stop_set; }

void stop_signals_catch() {
    // The console first, whose Ctrl+C the handler hears.
    console_find();
    if (stop_set == nullptr) stop_set = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(console_stop, TRUE);
    // On this thread, the game's only one with windows.
    SetWindowsHookExW(WH_CALLWNDPROC, session_end, nullptr, GetCurrentThreadId());
}

bool stop_signal_came() { return came.load(); }

// A program started by the game would inherit nothing of these: nothing to do.
void stop_signals_default() {}
