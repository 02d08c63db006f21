// How the player's machine sleeps on the page (sleep.h): control goes back to the browser, which
// draws the canvas, plays the sound and delivers the input meanwhile, and comes back on one
// timer for the whole wait, or earlier at the first input event that SDL takes (a key, the
// mouse, a touch, the window's focus, size or visibility), once SDL has queued it: the game
// sleeps until one browser timer fires or the first of the input events SDL listens to comes,
// whichever is first; the timer goes with it.
//
// The listeners are put on the window once, at the first wait, and stay: putting them on and
// taking them off at every wait costs the browser's compositor and GPU process more work at
// each wait than the wait itself (touch and wheel listeners are its business). Between waits
// they do nothing. They hear the events as they bubble up to the window, after SDL's own on the
// canvas, the document or the window (added before them): the game resumes once the event is
// in SDL's queue, and its next look at the queue finds it.
#include <emscripten.h>

#include <algorithm>

#include "machine/common/backend.h"
#include "machine/player/sleep.h"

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

namespace {

// A timer is aimed to the millisecond, and the page must not spin: a row of timed waits, each
// starting right after the last one ended (a transition's steps, each with its delay), keeps its
// pace instead by aiming each delay's end early by what the row has overrun so far, so that the
// row as a whole lasts what its delays add up to. The waits up to a tick (a delay waits tick by
// tick) keep their time: the tick's handler runs at it.
struct page_row {
    uint64_t last_end_us = 0;
    int64_t overrun_us = 0;
};
page_row row;
constexpr uint64_t row_gap_us = 1000;        // longer than a step's work between two of its delays
constexpr int64_t most_overrun_us = 50'000;  // a longer hold-up is not made up for

}  // namespace

// Rounded up to whole milliseconds, the browser's timers' unit.
void sleep_for_us(uint64_t us) { wait_on_the_page(static_cast<double>((us + 999) / 1000)); }

void timed_wait(uint64_t until_us, void (*sleep_until)(uint64_t)) {
    const uint64_t start = backend_now_us();
    if (start - row.last_end_us > row_gap_us) row.overrun_us = 0;  // a new row
    const bool to_tick = until_us == machine_next_tick_us();
    const uint64_t asked = until_us > start ? until_us - start : 0;
    const uint64_t early = to_tick ? 0 : std::min(static_cast<uint64_t>(row.overrun_us), asked);
    sleep_until(until_us - early);
    row.last_end_us = backend_now_us();
    if (to_tick) return;
    const int64_t over =
        static_cast<int64_t>(row.last_end_us - start) - static_cast<int64_t>(asked);
    row.overrun_us = std::clamp<int64_t>(row.overrun_us + over, 0, most_overrun_us);
}
