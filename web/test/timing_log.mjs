// The game's timing log on the page (machine/player/timing_log.h): the page's test and its bench
// keep it in an array the game adds its lines to (lightrecallTimingLog, made before the game
// starts) and read the transitions off it.

// Added to a page before its own scripts: the game keeps its log there.
export function keepTimingLog() {
  globalThis.lightrecallTimingLog = [];
}

// A reader of the log: lines() gives the log so far as lines split into words, the first (the
// time in microseconds) as a number, fetching only the lines added since the last call, so that
// reading it while the game runs costs the page next to nothing. look evaluates an expression in
// the page.
export function timingLog(look) {
  const lines = [];
  return {
    async lines() {
      const added = (await look(`globalThis.lightrecallTimingLog?.slice(${lines.length}) ?? []`));
      for (const l of added) {
        const w = l.split(" ");
        w[0] = Number(w[0]);
        lines.push(w);
      }
      return lines;
    },
  };
}

// The transitions, as the log shows them: each of their steps ends with a delay of one step's
// length, which the log shows as one wait or more (a delay waits tick by tick), one right after
// the other. A wait longer than a tick is no delay's part but a tick handler's own (a light's
// silent tone), and lengthens the transition as the game means it to; any other wait longer than a step, or
// a pause between two waits, is the screen's next step.
export const slide = { name: "Slide", design_ms: 800, step_us: 4000 };
export const merge = { name: "Merge", design_ms: 500, step_us: 5000 };
export const frame_slide = { name: "Frame_Slide", design_ms: 1000, step_us: 6000 };
const tick_us = 54925;
const pause_us = 10000;  // longer than any step takes between its delays

// The transition t as the log shows it after the moment after_ms (the page's clock): its length
// and its designed length, in ms; null while the log does not show its end.
export function transitionTime(log, after_ms, t) {
  const waits = log.filter((w) => w[1] === "wait").map((w) => ({
    end: w[0], asked: Number(w[2]), start: Number(w[3]) }));
  const first = waits.findIndex((w) => w.start >= after_ms * 1000 && w.asked <= t.step_us + 500);
  if (first < 0) return null;
  let inside_us = 0;
  for (let i = first + 1; i < waits.length; ++i) {
    const w = waits[i];
    const handler = w.asked > tick_us;
    if (w.start - waits[i - 1].end > pause_us || (!handler && w.asked > t.step_us + 500)) {
      return { ms: (waits[i - 1].end - waits[first].start) / 1000,
               design_ms: t.design_ms + inside_us / 1000 };
    }
    if (handler) inside_us += w.asked;
  }
  return null;
}

// Waits until the log (a timingLog reader) shows the end of the transition t after after_ms,
// for at most wait_ms; null if it does not.
export async function transitionEnd(log, after_ms, t, wait_ms = 30000) {
  for (const until = Date.now() + wait_ms; Date.now() < until;) {
    const found = transitionTime(await log.lines(), after_ms, t);
    if (found) return found;
    await new Promise((done) => setTimeout(done, 200));
  }
  return null;
}
