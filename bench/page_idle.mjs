// The page in headless Chromium as players have it, next to the floor page: the least SDL2
// program that shows what the game shows while it waits (bench/floor/floor.cpp, built into the
// web build's floor/ folder, beside the site/ a server serves), on one browser timer every
// 440 ms. Both are served on 127.0.0.1 as make web-run serves the site. Four parts, each in
// fresh browsers, ROUNDS times:
//
// - idle: the game's page and the floor page one after the other, each in a 960 x 720 window,
//   left alone for SECONDS after a warm-up. Of each run, from /proc: the processor time and the
//   wakeups (voluntary and involuntary context switches) of Chromium's renderer and GPU
//   processes and of all of Chromium, the renderer's main thread's wakeups, and the renderer's
//   memory. From a script the bench adds to the page: the page's own wakeups, the callbacks of
//   the timers, animation frames and audio processing it asks for, and the time from the
//   navigation to the first picture that is not all black, as the page hands it to the canvas
//   (a 2D canvas's putImageData or drawImage, or a WebGL texture upload or draw). After the idle
//   measure, the game's answers to input: the time from a key to the next picture on each of
//   the two intro pages, and from each of 60 pointer moves over the main menu to the next
//   picture.
// - audio: the game's page idle as above, but after a click on its first page, which starts
//   its sound as browsers require: the blinking lights then sound their tones. The same
//   figures, against the floor page's of the idle part; the time the page's audio ran; and,
//   from the game's timing log, the time from each tone asked for to the first audio with the
//   tone in it. Played into a sound server of the bench's own (bench/page_idle.sh starts
//   PulseAudio on a null sink), as on a player's desktop.
// - transitions: the intro's last page to the main menu (a Slide, 0.8 s long) and the
//   first instruction page to the second (a Merge, 0.5 s) at three canvas sizes: 520 x 390,
//   1170 x 876 and 1560 x 1170 (a phone in portrait and in landscape, three device pixels to
//   one), each measured from the game's timing log: from the start of the transition's first
//   wait to the end of its last (200 and 100 of them), against its designed length (with the
//   silent tone of a light that blinks on meanwhile, which the game's pages wait for too).
// - latency: the main menu after a longer and longer idle (10, 30, 60 and 120 s; --idles), then
//   a key (Q, the quit screen) and, after the same idle again, a pointer move over the quit
//   screen, where the game draws its arrow: the time from each to the next picture.
//
//   node bench/page_idle.mjs [--web DIR] [--seconds N] [--rounds N] [--webgl] [--chromium PROGRAM]
//                            [--parts idle,audio,transitions,latency] [--idles 10,30,60,120]
//
// Without --webgl the browser has no WebGL and the page draws on a 2D canvas, as on a machine
// whose browser has no GPU; --webgl gives it WebGL on SwiftShader, the processor's GPU. Prints
// min/median/max of each figure, the ratio of the medians and the goal each figure answers to.
// bench/page_idle.sh builds everything first, starts the sound server and runs this.
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { letterbox, pagePoint } from "../web/test/images.mjs";
import { findChromium, newWatchedPage, serve } from "../web/test/page_host.mjs";
import { frame_slide, keepTimingLog, merge, slide, timingLog, transitionEnd }
  from "../web/test/timing_log.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { values: args } = parseArgs({
  options: {
    web: { type: "string", default: join(root, "build-web") },
    seconds: { type: "string", default: "60" },
    rounds: { type: "string", default: "3" },
    webgl: { type: "boolean", default: false },
    chromium: { type: "string" },
    parts: { type: "string", default: "idle,audio,transitions,latency" },
    idles: { type: "string", default: "10,30,60,120" },
  },
});
const web = resolve(args.web);
const seconds = Number(args.seconds);
const rounds = Number(args.rounds);
const parts = new Set(args.parts.split(","));
const idles = args.idles.split(",").map(Number);
const warm_up_ms = 3000;
const picture_wait_ms = 30000;
const design_fade_ms = 600;
const viewport = { width: 960, height: 720 };
const key_gap_ms = 4000;  // from a key on an intro page until its next screen is up
const pointer_moves = 60;
const menu_keys = 8;  // keys on the main menu after the pointer's moves

for (const f of ["site/index.html", "site/lightrecall.js", "floor/index.html",
                 "floor/lightrecall-floor.js"]) {
  if (!existsSync(join(web, f))) {
    console.error(`page_idle.mjs: no ${f} in ${web} (bench/page_idle.sh builds both pages)`);
    process.exit(2);
  }
}

// Added to the page before its own scripts: keeps the game's timing log (the game adds its
// lines to lightrecallTimingLog), counts the page's wakeups, each callback of a timer, an
// animation frame or the audio's processing that its scripts asked for (emscripten sleeps on
// timers), and notes when the first picture that is not all black goes to the canvas. Once one
// has been seen, no picture is looked at, only the time of each hand-over is noted. The keys
// pressed and the pointer's moves are noted as they reach the window, for the time from each
// to the next picture, and the time each of the page's audio contexts has been running.
function watchPage() {
  let first = null;
  let callbacks = 0;
  let audio_callbacks = 0;
  const handed = [];  // when each picture went to the canvas
  const inputs = { keydown: [], mousemove: [], mousedown: [] };
  globalThis.__firstPicture = () => first;
  globalThis.__pageCallbacks = () => callbacks;
  globalThis.__audioCallbacks = () => audio_callbacks;
  globalThis.__pictures = () => handed.length;
  globalThis.__inputs = (type) => inputs[type];
  // For each input of a type, the time to the next picture handed to the canvas after it.
  globalThis.__answers = (type) => inputs[type].map((t) => {
    const next = handed.find((h) => h >= t);
    return next === undefined ? null : next - t;
  });
  for (const type of Object.keys(inputs))
    addEventListener(type, () => inputs[type].push(performance.now()), { capture: true });
  // A message that only carries a line of the timing log is the bench's own doing.
  const counted = (fn, audio = false) => typeof fn !== "function" ? fn : function (...a) {
    if (!(audio && a[0]?.data?.timing)) {
      ++callbacks;
      if (audio) ++audio_callbacks;
    }
    return fn.apply(this, a);
  };
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const original = globalThis[name];
    if (!original) continue;
    globalThis[name] = function (fn, ...rest) { return original.call(this, counted(fn), ...rest); };
  }
  if (globalThis.scheduler?.postTask) {
    const original = scheduler.postTask;
    scheduler.postTask = function (fn, ...rest) { return original.call(this, counted(fn), ...rest); };
  }
  // The audio's callbacks on the page's thread: a script processor's buffers, and the messages
  // of an audio worklet's port.
  const wrapHandler = (proto, name) => {
    const d = proto && Object.getOwnPropertyDescriptor(proto, name);
    if (!d?.set) return;
    Object.defineProperty(proto, name, { ...d, set(fn) { d.set.call(this, counted(fn, true)); } });
  };
  wrapHandler(globalThis.ScriptProcessorNode?.prototype, "onaudioprocess");
  wrapHandler(globalThis.MessagePort?.prototype, "onmessage");
  // How long the page's audio contexts have been running, in all.
  const contexts = [];
  const Context = globalThis.AudioContext;
  if (Context) {
    globalThis.AudioContext = globalThis.webkitAudioContext = class extends Context {
      constructor(...a) {
        super(...a);
        const c = { context: this, ran: 0, since: null };
        const note = () => {
          const now = performance.now();
          if (c.since !== null) c.ran += now - c.since;
          c.since = this.state === "running" ? now : null;
        };
        this.addEventListener("statechange", note);
        note();
        contexts.push(c);
      }
    };
  }
  globalThis.__audioRan = () => contexts.reduce(
    (a, c) => a + c.ran + (c.since === null ? 0 : performance.now() - c.since), 0);
  const shows = (data) => {
    if (!data || !ArrayBuffer.isView(data)) return false;
    const bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    for (let i = 0; i + 2 < bytes.length; i += 4) if (bytes[i] | bytes[i + 1] | bytes[i + 2]) return true;
    return false;
  };
  const wrap = (proto, name, pixels) => {
    const original = proto?.[name];
    if (!original) return;
    proto[name] = function (...a) {
      handed.push(performance.now());
      if (first === null && pixels && shows(pixels(a))) first = performance.now();
      return original.apply(this, a);
    };
  };
  wrap(globalThis.CanvasRenderingContext2D?.prototype, "putImageData", (a) => a[0]?.data);
  for (const gl of [globalThis.WebGLRenderingContext, globalThis.WebGL2RenderingContext]) {
    for (const name of ["texImage2D", "texSubImage2D"])
      wrap(gl?.prototype, name, (a) => a.find((v) => ArrayBuffer.isView(v)));
  }
}

// Chromium's processes: those under this one, each with its kind from its command line (the
// audio service runs in a utility process of its own).
function chromiumProcesses() {
  const parent = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const under = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === process.pid) return true;
    return false;
  };
  const found = [];
  for (const pid of parent.keys()) {
    if (!under(pid)) continue;
    let cmdline = "";
    try {
      cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8");
    } catch {
      continue;
    }
    if (!/chrom/i.test(cmdline.split("\0")[0])) continue;
    let kind = cmdline.match(/--type=([a-z-]+)/)?.[1] || "browser";
    if (kind === "utility" && /--utility-sub-type=audio\./.test(cmdline)) kind = "audio";
    found.push({ pid, kind });
  }
  return found;
}

// Every thread of a process: processor time in ns, context switches, name.
function threadsOf(pid) {
  const threads = new Map();
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const tid of tasks) {
    try {
      const ns = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
      const status = readFileSync(`/proc/${pid}/task/${tid}/status`, "utf8");
      let switches = 0;
      for (const m of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)/gm))
        switches += Number(m[1]);
      const name = readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
      threads.set(tid, { ns, switches, name });
    } catch {}
  }
  return threads;
}

function sample() {
  return chromiumProcesses().map((p) => {
    let rss_kb = 0;
    try {
      rss_kb = Number(readFileSync(`/proc/${p.pid}/status`, "utf8").match(/^VmRSS:\s+(\d+)/m)[1]);
    } catch {}
    return { ...p, rss_kb, threads: threadsOf(p.pid) };
  });
}

// What happened between two samples over s seconds, by kind of process.
function between(before, after, s) {
  const old = new Map(before.map((p) => [p.pid, p]));
  const sum = (kinds, main_only = false) => {
    let ns = 0;
    let switches = 0;
    for (const p of after) {
      if (kinds && !kinds.includes(p.kind)) continue;
      const was = old.get(p.pid)?.threads ?? new Map();
      for (const [tid, t] of p.threads) {
        if (main_only && Number(tid) !== p.pid) continue;
        ns += t.ns - (was.get(tid)?.ns ?? 0);
        switches += t.switches - (was.get(tid)?.switches ?? 0);
      }
    }
    return { cpu: (ns / 1e9 / s) * 100, wakeups: switches / s };
  };
  const renderer = sum(["renderer"]);
  const gpu = sum(["gpu-process"]);
  const audio = sum(["audio"]);
  return {
    cpu: renderer.cpu + gpu.cpu,
    renderer_cpu: renderer.cpu,
    gpu_cpu: gpu.cpu,
    audio_cpu: audio.cpu,
    all_cpu: sum(null).cpu,
    wakeups: renderer.wakeups + gpu.wakeups,
    renderer_wakeups: renderer.wakeups,
    main_wakeups: sum(["renderer"], true).wakeups,
    gpu_wakeups: gpu.wakeups,
    audio_wakeups: audio.wakeups,
    all_wakeups: sum(null).wakeups,
    renderer_mb: after.filter((p) => p.kind === "renderer").reduce((a, p) => a + p.rss_kb, 0) / 1024,
    processes: after.length,
  };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function median(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

// A fresh browser, and a page of it opened at url, watched; close() closes the browser.
async function openPage(playwright, chromium_path, url,
                        { size = viewport, scale = 1, launch_args = [] } = {}) {
  const browser = await playwright.chromium.launch({
    executablePath: chromium_path,
    chromiumSandbox: process.getuid?.() !== 0,
    args: [...(args.webgl ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
                           : ["--disable-webgl", "--disable-gpu"]),
           "--autoplay-policy=document-user-activation-required", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
           ...launch_args],
  });
  try {
    const context = await browser.newContext({ viewport: size, deviceScaleFactor: scale });
    await context.addInitScript(keepTimingLog);
    await context.addInitScript(watchPage);
    const { page, errors, cdp, look } = await newWatchedPage(context);
    await page.goto(url);
    let first = null;
    for (const until = Date.now() + picture_wait_ms; first === null && Date.now() < until;) {
      await sleep(50);
      first = await look("globalThis.__firstPicture?.() ?? null");
    }
    if (first === null)
      throw new Error(`no picture on ${url} within ${picture_wait_ms} ms ${errors.join("; ")}`);
    const webgl_in_page = await look("!!document.createElement('canvas').getContext('webgl')");
    if (webgl_in_page !== args.webgl)
      throw new Error(args.webgl ? "the browser has no WebGL" : "the browser has WebGL");
    // A game's pixel (px, py) on the page, and a click there.
    const at = async (px, py) => {
      const box = await look("JSON.stringify(document.getElementById('canvas').getBoundingClientRect())");
      const b = JSON.parse(box);
      const r = letterbox(Math.round(b.width), Math.round(b.height));
      return pagePoint({ ...r, x: b.x + r.x, y: b.y + r.y }, px, py);
    };
    const click = async (px, py) => {
      const p = await at(px, py);
      await page.mouse.click(p.x, p.y, { delay: 100 });
    };
    const check = () => {
      if (errors.length) throw new Error(`the page reported errors: ${errors.join("; ")}`);
    };
    return { browser, page, look, first, at, click, check, close: () => browser.close() };
  } catch (e) {
    await browser.close();
    throw e;
  }
}

// The game's answers to input, after the idle measure: a key turns each of the two intro pages
// (the time from the key to the next picture, the page's first change), then the pointer moves
// over the main menu, where the game draws its arrow, every 30 to 70 ms (the time from each
// move to the next picture; the same moves in every run), then Q opens the quit screen and NO
// leads back, menu_keys times. Each key comes at a random point of the blink cycle (idleMs).
async function answers(p) {
  const { page, look } = p;
  for (let turn = 0; turn < 2; ++turn) {
    await sleep(idleMs(0));
    await page.keyboard.press(" ");
    await sleep(key_gap_ms);
  }
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * n);
  };
  for (let i = 0; i < pointer_moves; ++i) {
    await page.mouse.move(random(viewport.width), random(viewport.height));
    await sleep(30 + random(41));
  }
  // More keys, each at a random point of the blink cycle: Q on the main menu (the quit screen
  // comes up at once), then NO.
  for (let i = 0; i < menu_keys; ++i) {
    await sleep(500 + idleMs(0));
    await page.keyboard.press("q");
    await sleep(800);
    await p.click(159, 130);
    await sleep(1200);
  }
  await sleep(200);
  const keys = await look("globalThis.__answers('keydown')");
  const moves = await look("globalThis.__answers('mousemove')");
  if (keys.length !== 2 + menu_keys || keys.includes(null))
    throw new Error(`the game showed no new picture after a key: ${JSON.stringify(keys)}`);
  const seen = moves.filter((m) => m !== null);
  if (seen.length < pointer_moves / 2)
    throw new Error(`the game showed ${seen.length} pictures for ${pointer_moves} pointer moves`);
  const log = await timingLog(look).lines();
  const key_tones = (await look("globalThis.__inputs('keydown')")).filter((t) => inTone(log, t));
  return { key: keys, key_tones: key_tones.length, pointer: median(seen),
           pointer_max: Math.max(...seen), pointer_unseen: moves.length - seen.length };
}

// The tones the game asked for in the log, each with the time to the first audio that holds it.
function toneOnsets(log) {
  const onsets = [];
  let asked = null;
  for (const w of log) {
    if (w[1] === "tone") asked = w[0];
    if (w[1] === "sound" && asked !== null) {
      onsets.push((w[0] - asked) / 1000);
      asked = null;
    }
  }
  return onsets;
}

// One page idle for SECONDS after a warm-up (and, with live audio, after a click on it first).
async function measureIdle(playwright, chromium_path, url, { is_game, live_audio = false }) {
  const p = await openPage(playwright, chromium_path, url);
  try {
    const { page, look } = p;
    if (live_audio) {
      await sleep(1000);
      const centre = await p.at(160, 100);
      await page.mouse.click(centre.x, centre.y);
      const running = () => look("globalThis.__audioRan() > 0");
      for (const until = Date.now() + 5000; !(await running()) && Date.now() < until;) await sleep(50);
      if (!(await running())) throw new Error("the click did not start the page's sound");
    }
    await sleep(warm_up_ms);
    const before = sample();
    const callbacks_before = await look("globalThis.__pageCallbacks()");
    const audio_before = await look("globalThis.__audioCallbacks()");
    const pictures_before = await look("globalThis.__pictures()");
    const ran_before = await look("globalThis.__audioRan()");
    const log_before = (await look("globalThis.lightrecallTimingLog.length")) ?? 0;
    const t0 = performance.now();
    await sleep(seconds * 1000);
    const after = sample();
    const s = (performance.now() - t0) / 1000;
    const callbacks = (await look("globalThis.__pageCallbacks()")) - callbacks_before;
    const audio_callbacks = (await look("globalThis.__audioCallbacks()")) - audio_before;
    const pictures = (await look("globalThis.__pictures()")) - pictures_before;
    const ran = (await look("globalThis.__audioRan()")) - ran_before;
    const onsets = live_audio ? toneOnsets((await timingLog(look).lines()).slice(log_before)) : [];
    const answered = is_game && !live_audio ? await answers(p) : {};
    p.check();
    return { ...between(before, after, s), callbacks: callbacks / s, pictures: pictures / s,
             audio_callbacks: audio_callbacks / s, audio_ran: (ran / 1000 / s) * 100,
             tone_onset: median(onsets), tone_onset_max: onsets.length ? Math.max(...onsets) : NaN,
             tones: onsets.length, startup: p.first - (is_game ? design_fade_ms : 0),
             navigation: p.first, ...answered };
  } finally {
    await p.close();
  }
}

// The transitions measured, and the canvas sizes.
const transitions = [slide, merge];
const canvas_sizes = [
  { name: "520 x 390", size: { width: 520, height: 390 }, scale: 1 },
  { name: "1170 x 876", size: { width: 390, height: 292 }, scale: 3 },
  { name: "1560 x 1170", size: { width: 520, height: 390 }, scale: 3 },
];

// One run of the transitions at one canvas size: the intro's pages turned with keys (the
// second turn slides the main menu in), INSTRUCTIONS clicked, the first instruction page
// turned (the second merges in).
async function transitionRun(playwright, chromium_path, url, canvas) {
  const p = await openPage(playwright, chromium_path, `${url}?keys=off`,
                           { size: canvas.size, scale: canvas.scale });
  try {
    const { page, look } = p;
    const pixels = await look("[canvas.width, canvas.height].join(' x ')");
    if (pixels !== canvas.name) throw new Error(`the canvas is ${pixels}, not ${canvas.name}`);
    await sleep(1500);
    await page.keyboard.press("a");  // the second intro page switches in
    await sleep(2500);
    // Each transition waited for as the log shows it, however long it takes.
    const log = timingLog(look);
    const finished = async (after_ms, t) => {
      const found = await transitionEnd(log, after_ms, t);
      if (!found) throw new Error(`at ${canvas.name} the ${t.name} never ended`);
      return found;
    };
    const lastKey = async () => (await look("globalThis.__inputs('keydown')")).at(-1);
    await page.keyboard.press(" ");  // the main menu slides in
    const slide = await finished(await lastKey(), transitions[0]);
    await sleep(1000);
    await p.click(159, 101);  // INSTRUCTIONS: the first page slides in with its frame
    await finished((await look("globalThis.__inputs('mousedown')")).at(-1), frame_slide);
    await sleep(1000);
    await page.keyboard.press(" ");  // the second page merges in
    const merge = await finished(await lastKey(), transitions[1]);
    p.check();
    return { slide: slide.ms, slide_ratio: slide.ms / slide.design_ms,
             merge: merge.ms, merge_ratio: merge.ms / merge.design_ms };
  } finally {
    await p.close();
  }
}

// An idle of about idle_s seconds: longer by a random part of a blink cycle (16 ticks), so that
// the moment the idle ends falls anywhere in the cycle of the blinking lights, whose tones hold
// the game's flow for their 80 ms (the tick's handler sounds them, as on the PC).
const blink_cycle_ms = 16 * 54.925;
function idleMs(idle_s) {
  return idle_s * 1000 + Math.random() * blink_cycle_ms;
}

// Whether the moment t_ms (the page's clock) fell within a tick handler's wait, as the log shows
// it: a light's tone, during which the game takes no key.
const tick_us = 54925;
function inTone(log, t_ms) {
  return log.some((w) => w[1] === "wait" && Number(w[2]) > tick_us && Number(w[3]) <= t_ms * 1000 &&
                         w[0] >= t_ms * 1000);
}

// The answer to the last input of a type: the time to the next picture, once it has come.
async function lastAnswer(look, type) {
  for (const until = Date.now() + 2000; Date.now() < until; await sleep(50)) {
    const answer = (await look(`globalThis.__answers('${type}')`)).at(-1);
    if (answer !== null && answer !== undefined) return answer;
  }
  return null;
}

// The page's first key after an idle on its first page (the key that also starts its sound, as
// browsers require a gesture for it), in a fresh browser for each idle: the time from the key to
// the next picture.
async function firstKeyRun(playwright, chromium_path, url) {
  const figures = { first_key_tones: 0 };
  for (const idle of idles) {
    const p = await openPage(playwright, chromium_path, url);
    try {
      await sleep(idleMs(idle));
      await p.page.keyboard.press(" ");
      const key = await lastAnswer(p.look, "keydown");
      if (key === null) throw new Error(`after ${idle} s no picture followed the first key`);
      figures[`first_key_${idle}`] = key;
      const at = (await p.look("globalThis.__inputs('keydown')")).at(-1);
      if (inTone(await timingLog(p.look).lines(), at)) ++figures.first_key_tones;
      p.check();
    } finally {
      await p.close();
    }
  }
  return figures;
}

// One run of the answers after idles: the main menu reached with keys, then for each idle:
// idle, Q (the quit screen comes up), idle again, a pointer move over the quit screen, and NO
// (back to the main menu).
async function latencyRun(playwright, chromium_path, url) {
  const p = await openPage(playwright, chromium_path, url);
  try {
    const { page, look } = p;
    const log = timingLog(look);
    await sleep(1500);
    await page.keyboard.press(" ");
    await sleep(2500);
    await page.keyboard.press(" ");
    await sleep(2500);
    const parked = await p.at(10, 60);
    await page.mouse.move(parked.x, parked.y);
    const figures = { key_tones: 0 };
    for (const idle of idles) {
      await sleep(idleMs(idle));
      await page.keyboard.press("q");
      const key = await lastAnswer(look, "keydown");
      if (inTone(await log.lines(), (await look("globalThis.__inputs('keydown')")).at(-1)))
        ++figures.key_tones;
      await sleep(idleMs(idle));
      const to = await p.at(20 + (idle % 7), 70);
      await page.mouse.move(to.x, to.y);
      const move = await lastAnswer(look, "mousemove");
      if (key === null || move === null)
        throw new Error(`after ${idle} s no picture followed the ${key === null ? "key" : "move"}`);
      figures[`key_${idle}`] = key;
      figures[`pointer_${idle}`] = move;
      await p.click(159, 130);  // NO: the main menu again
      await sleep(2000);
      await page.mouse.move(parked.x, parked.y);
    }
    p.check();
    return figures;
  } finally {
    await p.close();
  }
}

function stats(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const m = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  return { min: v[0], median: m, max: v[v.length - 1], n: v.length };
}
function number(x) {
  if (Number.isInteger(x)) return String(x);
  return x >= 100 ? x.toFixed(0) : x >= 10 ? x.toFixed(1) : x >= 1 ? x.toFixed(2) : x.toFixed(3);
}
function shown(st, unit) {
  if (!st) return "-";
  let out = number(st.median) + (unit ? ` ${unit}` : "");
  if (st.n > 1 && st.min !== st.max) out += ` (${number(st.min)}-${number(st.max)})`;
  return out;
}
const line = (a, b, c, d, e, f = "") =>
  `  ${a.padEnd(36)} ${b.padEnd(24)} ${c.padEnd(24)} ${d.padStart(7)}   ${e.padEnd(20)} ${f}`;

// Prints rows of figures: [what, unit, key, goal, meets(a, b)], where b is the floor's median
// (none for the rows in alone). The ratio column is the floor's, or, for rows with a ratio key,
// the median of that figure.
// A figure that a run holds as a list (each key's answer, say) counts each of its values.
function table(title, runs, rows, { alone = [], versus = "the floor page" } = {}) {
  const figure = (who, key) => runs[who] ? stats(runs[who].flatMap((run) => run[key])) : null;
  console.log("");
  console.log(title);
  console.log(line("measure", "the game's page", versus, "ratio", "goal"));
  for (const [what, unit, key, goal = "", meets, ratio_key] of rows) {
    const a = figure("game", key);
    const solo = alone.includes(key) || !runs.floor;
    const b = solo ? null : figure("floor", key);
    let ratio = a && b && b.median > 0 ? `${(a.median / b.median).toFixed(2)}x` : "";
    if (ratio_key) {
      const r = figure("game", ratio_key);
      ratio = r ? `${r.median.toFixed(2)}x` : "";
    }
    const against = ratio_key ? figure("game", ratio_key)?.median : b?.median;
    const verdict = meets && a && (b || solo) ? (meets(a.median, against) ? "ok" : "MISSED") : "";
    console.log(line(what, shown(a, unit), solo ? "" : shown(b, unit), ratio, goal, verdict));
  }
}

async function main() {
  const chromium_path = findChromium(args.chromium);
  if (!chromium_path) {
    console.error("page_idle.mjs: no chromium on PATH (bench/page_idle.sh installs Debian's)");
    process.exit(2);
  }
  let playwright;
  try {
    playwright = await import(join(root, "web/test/node_modules/playwright-core/index.mjs"));
  } catch {
    console.error("page_idle.mjs: no playwright-core in web/test/node_modules (make web-test-deps)");
    process.exit(2);
  }
  const site = await serve(join(web, "site"));
  const floor = await serve(join(web, "floor"));
  const idle = { game: [], floor: [] };
  const audio = { game: [] };
  const moved = { game: [] };
  const waited = { game: [] };
  try {
    for (let r = 1; r <= rounds; ++r) {
      const note = (what) => console.error(`round ${r} of ${rounds}: ${what}`);
      if (parts.has("idle") || parts.has("audio")) {
        note(`the floor page, ${seconds} s`);
        idle.floor.push(await measureIdle(playwright, chromium_path, floor.address, { is_game: false }));
      }
      if (parts.has("idle")) {
        note(`the game's page, ${seconds} s`);
        idle.game.push(await measureIdle(playwright, chromium_path, site.address, { is_game: true }));
      }
      if (parts.has("audio")) {
        note(`the game's page with its sound started, ${seconds} s`);
        audio.game.push(await measureIdle(playwright, chromium_path, site.address,
                                          { is_game: true, live_audio: true }));
      }
      if (parts.has("transitions")) {
        for (const canvas of canvas_sizes) {
          note(`the transitions at ${canvas.name}`);
          const run = await transitionRun(playwright, chromium_path, site.address, canvas);
          const named = {};
          for (const [k, v] of Object.entries(run)) named[`${k}_${canvas.name}`] = v;
          moved.game[r - 1] = { ...moved.game[r - 1], ...named };
        }
      }
      if (parts.has("latency")) {
        note(`keys and the pointer after idles of ${idles.join(", ")} s`);
        const first = await firstKeyRun(playwright, chromium_path, site.address);
        waited.game.push({ ...first, ...(await latencyRun(playwright, chromium_path, site.address)) });
      }
    }
  } finally {
    site.server.kill();
    floor.server.kill();
  }

  const mode = args.webgl ? "WebGL on SwiftShader" : "no WebGL: a 2D canvas";
  console.log("");
  console.log(`The page in headless Chromium (${mode}), rounds: ${rounds}; median (min-max) over the ` +
              "runs (over every key of every run for the keys), ratio of the medians.");
  const cpu = ["CPU, renderer + GPU processes", "%", "cpu", "<= 1.5x the floor", (a, b) => a <= 1.5 * b];
  const wakeups = ["the page's wakeups a second", "/s", "callbacks", "<= 25 /s", (a) => a <= 25];
  if (parts.has("idle")) {
    table(`Idle ${seconds} s at a time on its first screen, ${viewport.width} x ${viewport.height}, ` +
          "then answering keys and the pointer:", idle, [
      cpu,
      ["  renderer", "%", "renderer_cpu"],
      ["  GPU process", "%", "gpu_cpu"],
      ["  all of Chromium", "%", "all_cpu"],
      wakeups,
      ["wakeups a second, renderer's main", "/s", "main_wakeups"],
      ["  renderer, all threads", "/s", "renderer_wakeups"],
      ["  GPU process", "/s", "gpu_wakeups"],
      ["  all of Chromium", "/s", "all_wakeups"],
      ["pictures to the canvas a second", "/s", "pictures"],
      ["renderer's resident memory", "MB", "renderer_mb"],
      ["navigation -> first picture", "ms", "navigation"],
      ["  less the game's 0.6 s fade", "ms", "startup"],
      ["key -> picture, each key", "ms", "key", "<= 8 ms", (a) => a <= 8],
      ["  keys that came in a light's tone", "", "key_tones"],
      ["pointer move -> picture, median", "ms", "pointer", "<= 8 ms", (a) => a <= 8],
      ["  max", "ms", "pointer_max"],
      ["  moves with no picture", "", "pointer_unseen"],
    ], { alone: ["startup", "key", "key_tones", "pointer", "pointer_max", "pointer_unseen"] });
  }
  if (parts.has("audio")) {
    table(`Idle ${seconds} s at a time with its sound started (a click on the first page), the ` +
          "lights sounding as they blink; the floor page as above:",
          { game: audio.game, floor: idle.floor }, [
      cpu,
      ["  renderer", "%", "renderer_cpu"],
      ["  GPU process", "%", "gpu_cpu"],
      ["  the audio service", "%", "audio_cpu"],
      ["  all of Chromium", "%", "all_cpu"],
      wakeups,
      ["  the audio's callbacks", "/s", "audio_callbacks"],
      ["wakeups a second, renderer's main", "/s", "main_wakeups"],
      ["  renderer, all threads", "/s", "renderer_wakeups"],
      ["  the audio service", "/s", "audio_wakeups"],
      ["  all of Chromium", "/s", "all_wakeups"],
      ["the page's audio running", "%", "audio_ran"],
      ["tone asked -> first audio with it", "ms", "tone_onset", "<= 25 ms", (a) => a <= 25],
      ["  max", "ms", "tone_onset_max"],
      ["  tones", "", "tones"],
    ], { alone: ["audio_callbacks", "audio_ran", "tone_onset", "tone_onset_max", "tones"] });
  }
  if (parts.has("transitions")) {
    const rows = [];
    for (const canvas of canvas_sizes) {
      for (const [key, t] of [["slide", transitions[0]], ["merge", transitions[1]]]) {
        rows.push([`${t.name.split(" ")[0]} at ${canvas.name}`, "ms", `${key}_${canvas.name}`,
                   `${t.design_ms} ms +-10 %`, (a, ratio) => ratio >= 0.9 && ratio <= 1.1,
                   `${key}_ratio_${canvas.name}`]);
      }
    }
    table("The transitions from the game's timing log (the ratio: to the designed length, with " +
          "a light's silent tone where one falls within), the canvas's pixels:", moved, rows,
          { versus: "" });
  }
  if (parts.has("latency")) {
    const rows = [];
    for (const idle of idles) {
      rows.push([`first key after ${idle} s on the intro`, "ms", `first_key_${idle}`, "<= 8 ms",
                 (a) => a <= 8]);
    }
    rows.push(["  keys that came in a light's tone", "", "first_key_tones"]);
    for (const idle of idles) {
      rows.push([`key -> picture after ${idle} s idle`, "ms", `key_${idle}`, "<= 8 ms", (a) => a <= 8]);
      rows.push([`pointer -> picture after ${idle} s idle`, "ms", `pointer_${idle}`, "<= 8 ms",
                 (a) => a <= 8]);
    }
    rows.push(["  keys that came in a light's tone", "", "key_tones"]);
    table("The first key on the intro after idles (a fresh page each), and the quit screen of the " +
          "main menu after idles (each idle a random part of a blink cycle longer), 960 x 720:",
          waited, rows, { versus: "" });
  }
  if (idle.game.length)
    console.log(`  (Chromium's processes in the last idle run: ${idle.game.at(-1).processes} with ` +
                `the game, ${idle.floor.at(-1).processes} with the floor)`);
}

main().catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exitCode = 1;
});
