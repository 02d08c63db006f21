// The renderer question on a POSIX system (platform.h), asked of a child process, so that the
// OpenGL libraries, the threads and the memory of a software rasterizer never enter the game's
// own process when they are not to be used. The question is put as early as the game lets the
// machine act (its first fade), and answered while the game goes on, so that the window need
// not wait for it. A child that cannot say in time, or cannot make an OpenGL renderer at all,
// counts as software. The child never outlives the game: it ends with it, and a signal that
// ends the game while the child is asked ends the child first.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cstdint>
#include <cstdio>

#include "machine/common/backend.h"
#include "machine/player/desktop/sdl_presenters.h"
#include "machine/player/display_lost.h"
#include "machine/player/platform.h"
#include "machine/player/stop_signals.h"

namespace {

struct renderer_question {
    bool asked = false;
    pid_t child = 0;  // while it has not answered
    uint64_t asked_us = 0;
    bool software = true;  // the answer
};
renderer_question question;

constexpr uint64_t question_time_us = 5'000'000;

void ask() {
    question.asked = true;
    question.asked_us = backend_now_us();
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {  // no child: try OpenGL here, as SDL would
        question.software = false;
        return;
    }
    if (child == 0) {
        stop_signals_default();
#ifdef __linux__
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (getppid() != parent) _exit(1);  // the game has gone already
        display_lost_ends_the_program();
        _exit(opengl_draws_in_software() ? 1 : 0);
    }
    question.child = child;
}

// Waits for the child's answer as long as it may take.
void take_the_answer() {
    while (question.child != 0) {
        int status = 0;
        const pid_t done = waitpid(question.child, &status, WNOHANG);
        if (done == question.child) {
            question.software = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            question.child = 0;
            return;
        }
        if (done < 0) {
            question.child = 0;
            return;
        }
        if (stop_signal_came() || backend_now_us() - question.asked_us >= question_time_us) {
            platform_opengl_forget();
            return;
        }
        SDL_Delay(1);
    }
}

}  // namespace

void platform_opengl_ask_early() {
    if (!question.asked) ask();
}

bool platform_opengl_is_software() {
    if (!question.asked) ask();
    take_the_answer();
    return question.software;
}

// The child is not to answer any more: it goes, and leaves no zombie.
void platform_opengl_forget() {
    if (question.child == 0) return;
    kill(question.child, SIGKILL);
    waitpid(question.child, nullptr, 0);
    question.child = 0;
}
