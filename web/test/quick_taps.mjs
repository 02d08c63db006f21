// Quick taps during the flashes, on a phone (390 x 844, three device pixels to one, fingers
// alone): a fast player's taps come while the game still flashes the answers before them, and
// every one must be answered, in order, each with its own tone and flash; a wrong one misses at
// its own place. Each case of the table plays a game of its own, side by side in one browser:
// the key bar's NEXT turns the intro's two pages, taps choose NEW GAME and the four lights, and
// turns 1 to 3 are answered at a hand's pace, one tap after each flash. The sequence is read off
// the game's timing log (its lights' palette writes), and turn 4 is answered with four quick
// taps, spacing_ms apart, each held hold_ms, made with the touch events of the browser's input
// (as a finger's come), the first once the playback has ended. Then the log must show:
//
// - an answer for every tap, in order, each its tone and then its light lit, and every tap
//   after the first made while the light of the answer before it still shone;
// - with every tap right, the next turn's playback (five lights, the first four those of the
//   turn), and no miss's buzz;
// - with the tap at wrong_step on another light, the answers before it right, its own light
//   flashed, then the buzz, and nothing more answered.
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

import { WIDTH, decodePcx, letterbox, pagePoint } from "./images.mjs";
import { newWatchedPage } from "./page_host.mjs";
import { keepTimingLog, timingLog } from "./timing_log.mjs";

const viewport = { width: 390, height: 844 };
const device_scale = 3;

const cases = [
  { name: "40 ms apart, no hold", spacing_ms: 40, hold_ms: 0 },
  { name: "80 ms apart, held 30 ms", spacing_ms: 80, hold_ms: 30 },
  { name: "150 ms apart, held 100 ms", spacing_ms: 150, hold_ms: 100 },
  { name: "80 ms apart, the third wrong", spacing_ms: 80, hold_ms: 0, wrong_step: 2 },
];
const quick_turn = 4;
// The game seeds its sequence with the time in seconds: games started this far apart each have
// a sequence of their own, so that taps answered out of order show in one of them at least (in
// a sequence whose taps after the first read the same backwards, say, they would not).
const game_apart_ms = 1100;

// Turns 1 to 3 at a hand's pace: each tap after the flash before it has ended (a flash takes
// 11 ticks, 0.6 s at most).
const hand_spacing_ms = 700;
const hand_hold_ms = 60;
// A turn's playback polls the mouse until 11 ticks after its last light came on, 5 ticks after
// that light went out: the answer starts then, and a tap before it is the playback's. The first
// tap of an answer is made this long after the last light went out.
const answer_starts_ms = 450;

// The way to the board sizes, as the virtual machine is to play it for the shots the page is
// compared with (the fingers point: the game's arrow is never drawn).
export const quick_taps_way = [
  { name: "intro1", picture: "tqintro1.pcx", shot_ms: 1500, key: "SPACE", bar: "next" },
  { name: "intro2", picture: "tqintro2.pcx", shot_ms: 3500, key: "SPACE", bar: "next" },
  { name: "main menu", picture: "tqmain.pcx", shot_ms: 6000, click: { x: 318, y: 84 } },
  { name: "board sizes", picture: "tqdiff.pcx", shot_ms: 8000, click: { x: 318, y: 57 } },
].map((s) => ({ ...s, arrow: false }));

// The game's four lights: light n is drawn in palette register 220 + n and lit with its lit
// colour, put out with its unlit one (6-bit components, as start-up fills Color_Button in
// shell/program.cpp). Its zone of gameA_play_screen (shell/hot_zones.cpp) is where it is
// tapped: the centre, in picture pixels.
const lights = [
  { lit: "63 63 0", unlit: "46 46 0", at: { x: 84, y: 36 } },    // top left
  { lit: "63 0 0", unlit: "35 0 0", at: { x: 176, y: 36 } },     // top right
  { lit: "0 0 63", unlit: "0 0 35", at: { x: 84, y: 119 } },     // bottom left
  { lit: "0 63 0", unlit: "0 35 0", at: { x: 176, y: 119 } },    // bottom right
];
const first_light_register = 220;
const light_tone_ms = 80;  // before a light comes on
const buzz_ms = 1000;  // a miss's low tone
const wait_gap_us = 2000;  // more between two waits, and they are not one delay's

// Notes the page's time of each finger that touches the screen.
function noteTouches() {
  globalThis.__touchTimes = [];
  addEventListener("touchstart", () => globalThis.__touchTimes.push(performance.now()),
                   { capture: true, passive: true });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, Math.max(0, ms)));

// What the log says of the game after its start (the line at index from): the lights lit and
// put out ({ us, light }), and the tones ({ us, ms }: from the speaker's start to the end of
// the waits that follow it, the tone's length).
function lightsAndTones(log, from) {
  const lit = [], out = [], tones = [];
  let tone = null;
  for (let i = from; i < log.length; i++) {
    const w = log[i];
    if (w[1] === "palette") {
      tone = null;
      const n = Number(w[2]) - first_light_register;
      const colour = w.slice(3, 6).join(" ");
      if (n >= 0 && n < lights.length) {
        if (colour === lights[n].lit) lit.push({ us: w[0], light: n });
        else if (colour === lights[n].unlit) out.push({ us: w[0], light: n });
      }
    } else if (w[1] === "tone") {
      tone = { us: w[0], ms: 0 };
      tones.push(tone);
    } else if (w[1] === "wait" && tone) {
      // A delay waits tick by tick, each wait starting where the one before it ended.
      const started = Number(w[3]);
      if (started - (tone.us + tone.ms * 1000) > wait_gap_us) tone = null;
      else tone.ms = (w[0] - tone.us) / 1000;
    }
  }
  return { lit, out, tones };
}

// One case: a game of its own, in a context of its own; resolves to what it saw, in lines.
async function playCase(browser, address, work, c, waitForScreen, fail) {
  const said = [];
  const failCase = (message) => fail(`quick taps ${c.name}: ${message}`);
  const context = await browser.newContext({ viewport, deviceScaleFactor: device_scale,
                                             hasTouch: true, isMobile: true });
  try {
    await context.addInitScript(keepTimingLog);
    await context.addInitScript(noteTouches);
    const { page, errors, cdp, look } = await newWatchedPage(context, { consoleErrors: true });
    const pageNow = () => look("performance.now()");
    const log = timingLog(look);

    // A finger on picture pixel p for hold_ms, then lifted.
    const box = async () => {
      const b = JSON.parse(await look(
        "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
      const r = letterbox(Math.round(b.width), Math.round(b.height));
      return { ...r, x: b.x + r.x, y: b.y + r.y };
    };
    const touch = (type, p) => cdp.send("Input.dispatchTouchEvent",
                                        { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
    // Taps [{ light, at_ms, hold_ms }] made from now on, in the order of their moments.
    const tapLights = async (taps) => {
      const picture = await box();
      const moves = [];
      for (const t of taps) {
        const p = pagePoint(picture, lights[t.light].at.x, lights[t.light].at.y);
        moves.push({ at: t.at_ms, order: 0, type: "touchStart", p });
        moves.push({ at: t.at_ms + t.hold_ms, order: 1, type: "touchEnd" });
      }
      moves.sort((a, b) => a.at - b.at || a.order - b.order);
      const start = Date.now();
      for (const m of moves) {
        await sleep(start + m.at - Date.now());
        await touch(m.type, m.p);
      }
    };

    await page.goto(address);
    const [intro1, intro2, menu, boards] = quick_taps_way;
    for (const s of [intro1, intro2]) {
      await waitForScreen(cdp, look, s, work, device_scale, page);
      await page.tap(`#keys [data-key="${s.bar}"]`);
    }
    let chosen_us = 0;  // the page's time just before the tap on the four lights
    for (const s of [menu, boards]) {
      await waitForScreen(cdp, look, s, work, device_scale, page);
      // The screen shows the pointer just after its picture is up, and then waits half a
      // second before it looks at the mouse: a tap counts within that half second.
      await sleep(200);
      const p = pagePoint(await box(), Math.floor(s.click.x / 2), s.click.y);
      chosen_us = (await pageNow()) * 1000;
      await page.touchscreen.tap(p.x, p.y);
    }

    // The game starts with its picture, which brings its palette (the last register, 255,
    // written last); what the lights do is read from then on.
    let start = -1;
    const seen = async (what, until_ms, test) => {
      for (const until = Date.now() + until_ms; ; await sleep(50)) {
        const lines = await log.lines();
        if (start < 0) {
          start = lines.findIndex((w) => w[0] >= chosen_us && w[1] === "palette" && w[2] === "255");
        }
        const found = start >= 0 && test(lightsAndTones(lines, start + 1));
        if (found) return found;
        if (Date.now() > until) {
          failCase(start < 0 ? `the game never started after the tap on the four lights`
                             : `${what} never came`);
        }
      }
    };
    // The n-th light lit (from 0), and when the same light went out after it.
    const litAt = (n, what, until_ms = 8000) =>
      seen(what, until_ms, ({ lit, out }) => {
        if (lit.length <= n) return null;
        const off = out.find((o) => o.light === lit[n].light && o.us > lit[n].us);
        return off ? { ...lit[n], off_us: off.us } : null;
      });
    const lightsFrom = async (first, count, what) => {
      const got = [];
      for (let n = first; n < first + count; n++)
        got.push(await litAt(n, `${what}, light ${n - first + 1}`));
      return got;
    };
    const names = (got) => got.map((l) => l.light).join(" ");

    // Turns 1 to 3, learning the sequence from each playback, answered at a hand's pace.
    let pattern = [];
    let next = 0;  // the next light lit to read
    for (let turn = 1; turn <= quick_turn; turn++) {
      const played = await lightsFrom(next, turn, `turn ${turn}'s playback`);
      next += turn;
      const shown = played.map((l) => l.light);
      if (shown.slice(0, pattern.length).join() !== pattern.join())
        failCase(`turn ${turn} played ${shown.join(" ")}, not ${pattern.join(" ")} first`);
      pattern = shown;
      await sleep(played.at(-1).off_us / 1000 + answer_starts_ms - (await pageNow()));
      if (turn === quick_turn) break;
      await tapLights(pattern.map((light, step) =>
        ({ light, at_ms: step * hand_spacing_ms, hold_ms: hand_hold_ms })));
      const answered = await lightsFrom(next, turn, `turn ${turn}'s answer`);
      next += turn;
      if (names(answered) !== pattern.join(" "))
        failCase(`turn ${turn} answered ${names(answered)}, not ${pattern.join(" ")}`);
    }

    // The quick taps. The wrong one is on a light that no other tap after the first is on: read
    // in another tap's place, it would miss there.
    const tapped = [...pattern];
    if (c.wrong_step !== undefined) {
      const others = pattern.filter((_, step) => step > 0 && step !== c.wrong_step);
      tapped[c.wrong_step] = [0, 1, 2, 3].find((n) => n !== pattern[c.wrong_step] &&
                                                      !others.includes(n));
    }
    const touches_before = (await look("__touchTimes")).length;
    await tapLights(tapped.map((light, step) =>
      ({ light, at_ms: step * c.spacing_ms, hold_ms: c.hold_ms })));
    const touched = (await look("__touchTimes")).slice(touches_before).map((ms) => ms * 1000);
    if (touched.length !== quick_turn)
      failCase(`the page saw ${touched.length} touches, not ${quick_turn}`);
    const spacings = touched.slice(1).map((t, i) => ((t - touched[i]) / 1000).toFixed(0));
    said.push(`the taps ${spacings.join(", ")} ms apart on the page, on lights ` +
              `${tapped.join(" ")} (the sequence ${pattern.join(" ")})`);
    const expected = c.wrong_step === undefined ? tapped : tapped.slice(0, c.wrong_step + 1);
    const answered = [];
    for (let step = 0; step < expected.length; step++) {
      try {
        answered.push(await litAt(next + step, "", 3000));
      } catch {
        const { tones } = lightsAndTones(await log.lines(), start + 1);
        const buzz = tones.find((t) => t.us > touched[0] && t.ms > buzz_ms / 2);
        failCase(`${step} of the ${expected.length} taps answered (${names(answered)}), then ` +
                 (buzz ? "a miss's buzz, before the wrong tap's answer"
                       : "nothing: a tap was lost"));
      }
      if (answered[step].light !== expected[step])
        failCase(`the taps on ${expected.join(" ")} were answered ${names(answered)}`);
    }
    next += expected.length;
    const { tones } = lightsAndTones(await log.lines(), start + 1);
    for (const [step, a] of answered.entries()) {
      // The light's own tone, 80 ms, just before it lit.
      const tone = tones.findLast((t) => t.us < a.us);
      const before = step > 0 ? answered[step - 1].us : touched[0];
      if (!tone || tone.us < before || Math.abs(tone.ms - light_tone_ms) > 20)
        failCase(`answer ${step + 1} lit without a tone of its own`);
      if (step > 0 && touched[step] >= answered[step - 1].off_us)
        failCase(`tap ${step + 1} came after answer ${step}'s flash: no quick tap`);
    }
    said.push(`${answered.length} answers, in order, each its tone and flash; every tap after ` +
              `the first made while the answer before it was lit`);

    if (c.wrong_step === undefined) {
      const played = await lightsFrom(next, quick_turn + 1, `turn ${quick_turn + 1}'s playback`);
      const shown = played.map((l) => l.light);
      if (shown.slice(0, quick_turn).join() !== pattern.join())
        failCase(`after the answer the game played ${shown.join(" ")}, not the next turn`);
      const { tones: all } = lightsAndTones(await log.lines(), start + 1);
      if (all.some((t) => t.ms > buzz_ms / 2)) failCase("a miss's buzz sounded");
      said.push(`no miss: the game went on to turn ${quick_turn + 1} (${shown.join(" ")})`);
    } else {
      const missed = answered.at(-1);
      // The buzz, once its second has passed.
      const buzz = await seen("the miss's buzz", 5000, ({ tones }) =>
        tones.find((t) => t.us > missed.us && t.ms >= buzz_ms - 10));
      const { lit, tones: all } = lightsAndTones(await log.lines(), start + 1);
      if (all.some((t) => t.us < missed.us && t.ms > buzz_ms / 2))
        failCase("the buzz came before the wrong tap's answer");
      if (lit.length > next) failCase(`a light lit after the miss (${lit[next].light})`);
      said.push(`the miss at tap ${c.wrong_step + 1}: its light flashed, then the buzz ` +
                `(${buzz.ms.toFixed(0)} ms), and nothing more answered`);
    }
    if (errors.length) failCase(`the page reported errors: ${errors.join("; ")}`);
    return said;
  } finally {
    await context.close();
  }
}

// The tap points are on the game picture's lights, each in its own register.
function checkTapPoints(data, fail) {
  const indexes = decodePcx(readFileSync(join(data, "tqbkgd.pcx")));
  for (const [n, { at }] of lights.entries()) {
    const drawn = indexes[at.y * WIDTH + at.x];
    if (drawn !== first_light_register + n)
      fail(`the game picture has colour ${drawn} at (${at.x}, ${at.y}), not light ${n}'s`);
  }
}

export async function quickTapsRun({ browser, address, work, data, machineShots, waitForScreen,
                                     fail }) {
  try {
    checkTapPoints(data, fail);
    mkdirSync(work, { recursive: true });
    machineShots(work, quick_taps_way, { ends: false });
    const started = Date.now();
    // Every game is played to its end, a failure or not, before the browser closes.
    const results = await Promise.allSettled(cases.map(async (c, i) => {
      await sleep(i * game_apart_ms);
      return playCase(browser, address, work, c, waitForScreen, fail);
    }));
    for (const [i, c] of cases.entries()) {
      const r = results[i];
      console.log(`  ${c.name}:${r.status === "rejected" ? " FAILED" : ""}`);
      for (const line of r.value ?? [r.reason.message]) console.log(`    ${line}`);
    }
    const failed = results.find((r) => r.status === "rejected");
    if (failed) throw failed.reason;
    const took_s = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`  (the ${cases.length} games, side by side, took ${took_s} s)`);
  } finally {
    await browser.close();
  }
}
