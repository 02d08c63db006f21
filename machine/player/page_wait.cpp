// The page's sleep (page_wait.h): the game sleeps until one browser timer fires or the first of
// the input events SDL listens to comes, whichever is first; the timer goes with it.
//
// The listeners are put on the window once, at the first wait, and stay: putting them on and
// taking them off at every wait costs the browser's compositor and GPU process more work at
// each wait than the wait itself (touch and wheel listeners are its business). Between waits
// they do nothing. They hear the events as they bubble up to the window, after SDL's own on the
// canvas, the document or the window (added before them): the game resumes once the event is
// in SDL's queue, and its next look at the queue finds it.
#include "machine/player/page_wait.h"

#include <emscripten.h>

// The events SDL's video listens to that bring the game news: the keyboard (on the canvas), the
// mouse (moves and presses on the canvas, releases on the document), touches, and the window's
// focus, size, visibility and fullscreen state.
//
// The game sleeps through Asyncify and wakes as emscripten_sleep wakes it: the runtime is kept
// alive while it sleeps, and it resumes as a callback of the page's own, so that an exit on the
// way out of the wait ends the run as it does anywhere else (web/CMakeLists.txt lists this
// function among the imports that sleep). The body is JavaScript, which clang-format would take
// for C++.
// clang-format off
EM_JS(void, wait_on_the_page, (double ms), {
    if (!Module.pageWait) {
        const wait = {wake: null};
        const types = ["keydown", "keyup", "keypress", "mousedown", "mouseup", "mousemove",
                       "wheel", "touchstart", "touchend", "touchmove", "touchcancel", "focus",
                       "blur", "resize", "visibilitychange", "fullscreenchange"];
        for (const type of types) {
            addEventListener(type, () => { if (wait.wake) wait.wake(); }, {passive: true});
        }
        Module.pageWait = wait;
    }
    const wait = Module.pageWait;
    Asyncify.handleSleep((resume) => {
        runtimeKeepalivePush();
        const timer = setTimeout(() => wait.wake(), ms);
        wait.wake = () => {
            wait.wake = null;
            clearTimeout(timer);
            runtimeKeepalivePop();
            callUserCallback(resume);
        };
    });
});
// clang-format on

void page_wait_us(uint64_t us) { wait_on_the_page(static_cast<double>((us + 999) / 1000)); }
