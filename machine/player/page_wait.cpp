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
        // The timer, as short as asked: a browser makes a timeout wait at least 4 ms once
        // timeouts have set timeouts five times in a row, as the game's waits do, each set from
        // the last one's callback. The scheduler's delayed tasks have no such floor; where there
        // are none, a short timeout is set from a message's task, which starts a new row.
        if (globalThis.scheduler && scheduler.postTask && globalThis.TaskController) {
            wait.after = (ms, fn) => {
                const task = new TaskController();
                scheduler.postTask(fn, {delay: ms, signal: task.signal}).catch(() => {});
                return () => task.abort();
            };
        } else {
            const channel = new MessageChannel();
            const waiting = [];
            channel.port1.onmessage = () => {
                const entry = waiting.shift();
                if (entry && !entry.cancelled) entry.timer = setTimeout(entry.fn, entry.ms);
            };
            wait.after = (ms, fn) => {
                if (ms >= 4) {
                    const timer = setTimeout(fn, ms);
                    return () => clearTimeout(timer);
                }
                const entry = {fn, ms, timer: 0, cancelled: false};
                waiting.push(entry);
                channel.port2.postMessage(0);
                return () => { entry.cancelled = true; clearTimeout(entry.timer); };
            };
        }
        Module.pageWait = wait;
    }
    const wait = Module.pageWait;
    Asyncify.handleSleep((resume) => {
        runtimeKeepalivePush();
        const cancel = wait.after(ms, () => wait.wake());
        wait.wake = () => {
            wait.wake = null;
            cancel();
            runtimeKeepalivePop();
            callUserCallback(resume);
        };
    });
});
// clang-format on

void page_wait_us(uint64_t us) { wait_on_the_page(static_cast<double>((us + 999) / 1000)); }
