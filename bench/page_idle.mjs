// The page at rest in headless Chromium, next to the floor page: the least SDL2 program that
// shows what the game shows while it waits (bench/floor/floor.cpp, built into the web build's
// floor/ folder, beside the site/ a server serves), on one browser timer every 440 ms. Both are
// served on 127.0.0.1 as make web-run serves the site; the game's page and the floor page are
// opened one after the other,
// ROUNDS times, each in a fresh browser with a 960 x 720 window, and left alone for SECONDS after
// a warm-up. Of each run, from /proc: the processor time and the wakeups (voluntary and
// involuntary context switches) of Chromium's renderer and GPU processes and of all of
// Chromium, the renderer's main thread's wakeups, and the renderer's memory. From a script the
// bench adds to the page: the page's own wakeups, the callbacks of the timers and animation
// frames it asks for, and the time from the navigation to the first picture that is not all
// black, as the page hands it to the canvas (a 2D canvas's putImageData, or a WebGL texture
// upload). After the idle measure, the game's answers to input: the time from a key to the next
// picture on each of the two intro pages, and from each of 60 pointer moves over the main menu
// to the next picture.
//
//   node bench/page_idle.mjs [--web DIR] [--seconds N] [--rounds N] [--webgl] [--chromium PROGRAM]
//
// Without --webgl the browser has no WebGL and SDL draws on a 2D canvas, as on a machine whose
// browser has no GPU; --webgl gives it WebGL on SwiftShader, the processor's GPU. Prints
// min/median/max of each figure for both pages, the ratio of the medians and the goal each
// figure answers to. bench/page_idle.sh builds everything first and runs this.
import { spawn } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { delimiter, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { values: args } = parseArgs({
  options: {
    web: { type: "string", default: join(root, "build-web") },
    seconds: { type: "string", default: "60" },
    rounds: { type: "string", default: "3" },
    webgl: { type: "boolean", default: false },
    chromium: { type: "string" },
  },
});
const web = resolve(args.web);
const seconds = Number(args.seconds);
const rounds = Number(args.rounds);
const warm_up_ms = 3000;
const picture_wait_ms = 30000;
const design_fade_ms = 600;
const viewport = { width: 960, height: 720 };
const key_gap_ms = 4000;  // from a key on an intro page until its next screen is up
const pointer_moves = 60;

for (const f of ["site/index.html", "site/lightrecall.js", "floor/index.html",
                 "floor/lightrecall-floor.js"]) {
  if (!existsSync(join(web, f))) {
    console.error(`page_idle.mjs: no ${f} in ${web} (bench/page_idle.sh builds both pages)`);
    process.exit(2);
  }
}

function findChromium() {
  const named = args.chromium || process.env.CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(folder, name))) return join(folder, name);
  console.error("page_idle.mjs: no chromium on PATH (bench/page_idle.sh installs Debian's)");
  process.exit(2);
}

// Serves a folder as make web-run serves the site; resolves to the server and its address.
function serve(folder) {
  const server = spawn("python3", [join(root, "tools/web/serve.py"), "--port", "0", folder],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, failed) => {
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const line = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)$/m);
      if (line) done({ server, address: line[1] });
    });
    server.on("exit", (code) => failed(new Error(`the server stopped (status ${code})`)));
  });
}

// Added to the page before its own scripts: counts the page's wakeups, each callback of a timer
// or an animation frame that its scripts asked for (emscripten sleeps on timers), and notes when
// the first picture that is not all black goes to the canvas. The game and the floor hand each
// picture over in one call, putImageData on a 2D canvas or a texture upload with WebGL; once
// one has been seen, no picture is looked at, only the time of each call is noted. The keys
// pressed and the pointer's moves are noted as they reach the window, for the time from each
// to the next picture.
function watchPage() {
  let first = null;
  let callbacks = 0;
  const handed = [];  // when each picture went to the canvas
  const inputs = { keydown: [], mousemove: [] };
  globalThis.__firstPicture = () => first;
  globalThis.__pageCallbacks = () => callbacks;
  globalThis.__pictures = () => handed.length;
  // For each input of a type, the time to the next picture handed to the canvas after it.
  globalThis.__answers = (type) => inputs[type].map((t) => {
    const next = handed.find((h) => h >= t);
    return next === undefined ? null : next - t;
  });
  for (const type of Object.keys(inputs))
    addEventListener(type, () => inputs[type].push(performance.now()), { capture: true });
  const counted = (fn) => typeof fn !== "function" ? fn : function (...a) {
    ++callbacks;
    return fn.apply(this, a);
  };
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const original = globalThis[name];
    globalThis[name] = function (fn, ...rest) { return original.call(this, counted(fn), ...rest); };
  }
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
      if (first === null && shows(pixels(a))) first = performance.now();
      return original.apply(this, a);
    };
  };
  wrap(globalThis.CanvasRenderingContext2D?.prototype, "putImageData", (a) => a[0]?.data);
  for (const gl of [globalThis.WebGLRenderingContext, globalThis.WebGL2RenderingContext]) {
    for (const name of ["texImage2D", "texSubImage2D"])
      wrap(gl?.prototype, name, (a) => a.find((v) => ArrayBuffer.isView(v)));
  }
}

// Chromium's processes: those under this one, each with its kind from its command line.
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
    const kind = cmdline.match(/--type=([a-z-]+)/)?.[1] || "browser";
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
  return {
    cpu: renderer.cpu + gpu.cpu,
    renderer_cpu: renderer.cpu,
    gpu_cpu: gpu.cpu,
    all_cpu: sum(null).cpu,
    wakeups: renderer.wakeups + gpu.wakeups,
    renderer_wakeups: renderer.wakeups,
    main_wakeups: sum(["renderer"], true).wakeups,
    gpu_wakeups: gpu.wakeups,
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

// The game's answers to input, after the idle measure: a key turns each of the two intro pages
// (the time from the key to the next picture, the page's first change), then the pointer moves
// over the main menu, where the game draws its arrow, every 30 to 70 ms (the time from each
// move to the next picture). The same moves in every run.
async function answers(page, look) {
  for (let turn = 0; turn < 2; ++turn) {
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
  await sleep(200);
  const keys = await look("globalThis.__answers('keydown')");
  const moves = await look("globalThis.__answers('mousemove')");
  if (keys.length !== 2 || keys.includes(null))
    throw new Error(`the game showed no new picture after a key: ${JSON.stringify(keys)}`);
  const seen = moves.filter((m) => m !== null);
  if (seen.length < pointer_moves / 2)
    throw new Error(`the game showed ${seen.length} pictures for ${pointer_moves} pointer moves`);
  return { key: median(keys), pointer: median(seen), pointer_max: Math.max(...seen),
           pointer_unseen: moves.length - seen.length };
}

async function measure(playwright, chromium_path, url, is_game) {
  const browser = await playwright.chromium.launch({
    executablePath: chromium_path,
    chromiumSandbox: process.getuid?.() !== 0,
    args: [...(args.webgl ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
                           : ["--disable-webgl", "--disable-gpu"]),
           "--autoplay-policy=document-user-activation-required", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
  try {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
    await context.addInitScript(watchPage);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    // Reads that are no user's gesture, which would let the game's sound start.
    const cdp = await context.newCDPSession(page);
    const look = async (expression) =>
      (await cdp.send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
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
    await sleep(warm_up_ms);
    const before = sample();
    const callbacks_before = await look("globalThis.__pageCallbacks()");
    const pictures_before = await look("globalThis.__pictures()");
    const t0 = performance.now();
    await sleep(seconds * 1000);
    const after = sample();
    const callbacks = (await look("globalThis.__pageCallbacks()")) - callbacks_before;
    const pictures = (await look("globalThis.__pictures()")) - pictures_before;
    const s = (performance.now() - t0) / 1000;
    const answered = is_game ? await answers(page, look) : {};
    if (errors.length) throw new Error(`the page reported errors: ${errors.join("; ")}`);
    return { ...between(before, after, s), callbacks: callbacks / s, pictures: pictures / s, startup: first - (is_game ? design_fade_ms : 0),
             navigation: first, ...answered };
  } finally {
    await browser.close();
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

async function main() {
  const chromium_path = findChromium();
  let playwright;
  try {
    playwright = await import(join(root, "web/test/node_modules/playwright-core/index.mjs"));
  } catch {
    console.error("page_idle.mjs: no playwright-core in web/test/node_modules (make web-test-deps)");
    process.exit(2);
  }
  const site = await serve(join(web, "site"));
  const floor = await serve(join(web, "floor"));
  const runs = { game: [], floor: [] };
  try {
    for (let r = 1; r <= rounds; ++r) {
      console.error(`round ${r} of ${rounds}: the game's page, the floor page, ${seconds} s each`);
      runs.game.push(await measure(playwright, chromium_path, site.address, true));
      runs.floor.push(await measure(playwright, chromium_path, floor.address, false));
    }
  } finally {
    site.server.kill();
    floor.server.kill();
  }

  const figure = (who, key) => stats(runs[who].map((run) => run[key]));
  const rows = [
    ["CPU, renderer + GPU processes", "%", "cpu", "<= 1.5x the floor", (a, b) => a <= 1.5 * b],
    ["  renderer", "%", "renderer_cpu"],
    ["  GPU process", "%", "gpu_cpu"],
    ["  all of Chromium", "%", "all_cpu"],
    ["the page's wakeups a second", "/s", "callbacks", "<= 25 /s", (a) => a <= 25],
    ["wakeups a second, renderer's main", "/s", "main_wakeups"],
    ["  renderer, all threads", "/s", "renderer_wakeups"],
    ["  GPU process", "/s", "gpu_wakeups"],
    ["  all of Chromium", "/s", "all_wakeups"],
    ["pictures to the canvas a second", "/s", "pictures"],
    ["renderer's resident memory", "MB", "renderer_mb"],
    ["navigation -> first picture", "ms", "navigation"],
    ["  less the game's 0.6 s fade", "ms", "startup"],
    ["key -> next picture (intro)", "ms", "key", "<= 8 ms", (a) => a <= 8],
    ["pointer move -> picture, median", "ms", "pointer", "<= 8 ms", (a) => a <= 8],
    ["  max", "ms", "pointer_max"],
    ["  moves with no picture", "", "pointer_unseen"],
  ];
  // The figures of the game alone: the floor page neither starts with a fade nor answers input.
  const game_only = ["startup", "key", "pointer", "pointer_max", "pointer_unseen"];
  const line = (a, b, c, d, e, f = "") =>
    `  ${a.padEnd(34)} ${b.padEnd(24)} ${c.padEnd(24)} ${d.padStart(7)}   ${e.padEnd(18)} ${f}`;
  console.log("");
  console.log(`The page against the floor page in headless Chromium (${args.webgl
    ? "WebGL on SwiftShader" : "no WebGL: a 2D canvas"}, ${viewport.width} x ${viewport.height}), ` +
    `idle ${seconds} s at a time, rounds: ${rounds};`);
  console.log("median (min-max) over the runs, ratio of the medians. The game idle on its first " +
              "screen, then answering keys and the pointer.");
  console.log(line("measure", "the game's page", "the floor page", "ratio", "goal"));
  for (const [what, unit, key, goal = "", meets] of rows) {
    const a = figure("game", key);
    const alone = game_only.includes(key);
    const b = alone ? null : figure("floor", key);
    const ratio = a && b && b.median > 0 ? `${(a.median / b.median).toFixed(2)}x` : "";
    const verdict = meets && a && (b || alone) ? (meets(a.median, b?.median) ? "ok" : "MISSED") : "";
    console.log(line(what, shown(a, unit), alone ? "" : shown(b, unit), ratio, goal, verdict));
  }
  console.log(`  (Chromium's processes in the last run: ${runs.game.at(-1).processes} with the game, ` +
              `${runs.floor.at(-1).processes} with the floor)`);
}

main().catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exitCode = 1;
});
