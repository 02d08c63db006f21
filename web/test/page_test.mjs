// The page in headless Chromium, as a player takes it: it serves the web build on 127.0.0.1
// (as make web-run does), opens the page, waits for the intro, turns its pages with keys, opens
// the main menu, clicks QUIT and YES, turns the two last pages and sees the notice that the
// game has ended. Each screen is waited for by comparing the canvas, taken back to 320 x 200,
// with the virtual machine's shot of the same screen (the replay tool's `shot` event), leaving
// out only the blinking lights and the pointer. On the way it checks that the keys go to the
// canvas, that the sound starts with the first key and that the page shows no error.
//
//   node page_test.mjs --web DIR --data DIR --replay PROGRAM [--chromium PROGRAM]
//
// DIR of --web is the web build (make web), --data the pictures it packs, PROGRAM of --replay
// the replay tool. Chromium is found as --chromium, $CHROMIUM, or chromium on PATH. Exit
// status: 0 passed, 1 failed, 77 skipped (no web build).
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { decodePcx, decodePng, differences, letterbox, maskFor, pagePoint, toGamePixels }
  from "./images.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: { web: { type: "string" }, data: { type: "string" }, replay: { type: "string" },
             chromium: { type: "string" } },
});
for (const name of ["web", "data", "replay"])
  if (!args[name]) fail(`--${name} is missing`);
const web = resolve(args.web);
const page_files = ["index.html", "lightrecall.js", "lightrecall.wasm", "lightrecall.data"];
if (!page_files.every((f) => existsSync(join(web, f)))) {
  console.log(`No web build in ${web} (make web builds it): the page's test is skipped.`);
  process.exit(77);
}

// The viewport is wider than 4:3, so the picture stands between black bars.
const viewport = { width: 1000, height: 700 };
const rect = letterbox(viewport.width, viewport.height);
const screen_wait_ms = 20000;
const click_settle_ms = 1000;

// The way through the game, with the virtual machine's time of each shot (each screen has
// settled by then) and the input that leaves the screen. Pointer positions are the mouse
// driver's (x 0..639, y 0..199).
const corner = { x: 639, y: 199 };
const screens = [
  { name: "intro1", picture: "tqintro1.pcx", shot_ms: 1500, key: "a" },
  { name: "intro2", picture: "tqintro2.pcx", shot_ms: 3500, key: "a" },
  { name: "main menu", picture: "tqmain.pcx", shot_ms: 7500, click: { x: 318, y: 166 } },  // QUIT
  { name: "quit screen", picture: "mainquit.pcx", shot_ms: 9500, click: { x: 318, y: 97 } },  // YES
  { name: "last page 1", picture: "tqordr5.pcx", shot_ms: 11500, key: "a" },
  { name: "last page 2", picture: "tqordr6.pcx", shot_ms: 13500, key: "a" },
];

function fail(message) {
  console.error(`FAILED: ${message}`);
  process.exit(1);
}

function findChromium() {
  const named = args.chromium || process.env.CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(folder, name))) return join(folder, name);
  fail("no chromium on PATH (make test installs Debian's; --chromium or CHROMIUM names another)");
}

// The virtual machine's shots of every screen, from a script of the same way through.
function machineShots(work) {
  const lines = [`at 0 move ${corner.x} ${corner.y}`];
  let t = 0;
  for (const s of screens) {
    lines.push(`at ${s.shot_ms} shot ${s.name.replace(/ /g, "_")}.png`);
    t = s.shot_ms + 500;
    lines.push(s.key ? `at ${t} key ${s.key}` : `at ${t} click ${s.click.x} ${s.click.y}`);
  }
  lines.push(`until ${t + 5000}`);
  writeFileSync(join(work, "way.script"), lines.join("\n") + "\n");
  const record = execFileSync(resolve(args.replay), ["--data", resolve(args.data), "way.script"],
                              { cwd: work, encoding: "utf8" });
  if (!/ exit 0$/m.test(record)) fail("the virtual machine's run did not end with status 0");
  for (const s of screens) {
    s.expected = decodePng(readFileSync(join(work, `${s.name.replace(/ /g, "_")}.png`)));
    s.indexes = decodePcx(readFileSync(join(resolve(args.data), s.picture)));
  }
}

// Serves the web build as make web-run does; resolves to the address it prints.
function serve() {
  const server = spawn("python3", [join(here, "../../tools/web/serve.py"), "--port", "0", web],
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

// A PPM file of a 320 x 200 picture, to look at after a failure.
function savePpm(path, picture) {
  writeFileSync(path, Buffer.concat([Buffer.from(`P6 ${picture.width} ${picture.height} 255\n`),
                                     picture.rgb]));
}

async function waitForScreen(page, s, pointer, work) {
  const mask = maskFor(s.indexes, pointer);
  const until = Date.now() + screen_wait_ms;
  let last;
  for (;;) {
    const shot = await page.screenshot({ type: "png" });
    const seen = toGamePixels(decodePng(shot));
    last = differences(seen, s.expected, mask);
    if (last.count === 0) return;
    if (Date.now() > until) {
      const file = s.name.replace(/ /g, "_");
      writeFileSync(join(work, `${file}-page.png`), shot);
      savePpm(join(work, `${file}-page.ppm`), seen);
      savePpm(join(work, `${file}-machine.ppm`), s.expected);
      const [x, y, a, b] = last.first;
      fail(`the ${s.name} never showed as on the virtual machine: ${last.count} pixels differ, ` +
           `the first at (${x}, ${y}): ${a} on the page, ${b} on the machine (pictures in ${work})`);
    }
    await page.waitForTimeout(50);
  }
}

async function main() {
  const chromium_path = findChromium();
  let playwright;
  try {
    playwright = await import("playwright-core");
  } catch {
    fail(`no playwright-core in ${here}/node_modules (make test installs it with npm ci)`);
  }
  const work = mkdtempSync(join(tmpdir(), "lightrecall-page-"));
  machineShots(work);

  const { server, address } = await serve();
  // Chromium's sandbox cannot start as root; a user's Chromium keeps it.
  const root = process.getuid?.() === 0;
  const browser = await playwright.chromium.launch({
    executablePath: chromium_path,
    chromiumSandbox: !root,
    args: ["--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic"],
  });
  try {
    const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const audio = () => page.evaluate(() => globalThis.Module?.SDL2?.audioContext?.state);

    const opened = Date.now();
    await page.goto(address);
    await page.mouse.move(viewport.width - 1, viewport.height - 1);
    let pointer = corner;
    for (const [i, s] of screens.entries()) {
      await waitForScreen(page, s, pointer, work);
      if (i === 0) {
        console.log(`first picture ${Date.now() - opened} ms after the page was opened`);
        if (!(await page.evaluate(() => document.activeElement?.id === "canvas")))
          fail("the canvas does not have the keyboard's focus");
        if ((await audio()) !== "suspended")
          fail(`the sound runs before any key or click (${await audio()})`);
      }
      console.log(`${s.name}: as on the virtual machine`);
      if (s.key) {
        await page.keyboard.press(s.key);
      } else {
        // A click counts only while the screen looks at the mouse, a moment after its picture
        // is up; keys wait for the screen in the keyboard's buffer.
        await page.waitForTimeout(click_settle_ms);
        const p = pagePoint(rect, Math.floor(s.click.x / 2), s.click.y);
        await page.mouse.click(p.x, p.y, { delay: 100 });
        pointer = s.click;
      }
      if (i === 0) {
        const state = await page.waitForFunction(
          () => globalThis.Module?.SDL2?.audioContext?.state === "running", null,
          { timeout: 5000 }).then(() => "running", audio);
        if (state !== "running") fail(`the first key did not start the sound (${state})`);
        console.log("the sound started with the first key");
      }
    }

    await page.waitForSelector("#ended:not([hidden])", { timeout: 10000 })
      .catch(() => fail("no notice that the game has ended"));
    const notice = await page.textContent("#ended-text");
    if (notice !== "The game has ended.") fail(`the notice says "${notice}"`);
    if (!(await page.isHidden("#canvas"))) fail("the canvas still shows after the end");
    console.log(`the page says: ${notice}`);
    if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
  } finally {
    await browser.close();
    server.kill();
  }
  rmSync(work, { recursive: true, force: true });
  console.log("The page plays as the game does on the virtual machine.");
}

main().catch((e) => fail(e.stack || String(e)));
