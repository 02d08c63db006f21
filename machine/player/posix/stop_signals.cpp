// The stop signals on a POSIX system (stop_signals.h), caught with sigaction.
#include "machine/player/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace {

constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};

// Written only by the handler, which may interrupt anything: a flag, and nothing else.
volatile std::sig_atomic_t came = 0;

void note_stop_signal(int) { came = 1; }

// A signal the program was started with ignored (SIGHUP under nohup, SIGINT for a job a script
// starts in the background) was meant to be ignored, and stays so.
void handle_with(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A read or a wait it interrupts goes on; the flag is looked at in the next service point.
    action.sa_flags = SA_RESTART;
    for (int sig : stop_signals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void stop_signals_catch() { handle_with(note_stop_signal); }

bool stop_signal_came() { return came != 0; }

void stop_signals_default() { handle_with(SIG_DFL); }
