// The page in headless Chromium, as a player takes it. The web build's site is served on
// 127.0.0.1 as make web-run serves it, and played seven times:
//
// - with WebGL, in a window wider than 4:3: the intro, its pages turned with keys, the
//   fullscreen button and Alt+Enter, the main menu, QUIT and YES clicked, the two last pages
//   turned, and the notice that the game has ended; on the way, the keys go to the canvas, the
//   tab keeps its title, the sound starts with the first key, not before, sleeps once the
//   sound is switched off on the main menu (M), and wakes at the first tone after it is
//   switched on again;
// - without WebGL (the page draws on a 2D canvas), in a window taller than 4:3: the intro, the
//   main menu, then B and the notice;
// - on a phone-sized touch screen (390 x 844, three device pixels to one): the intro, a tap on
//   QUIT, a mouse moved over the quit screen, a short touch (100 ms) on YES, the two last pages
//   and the notice; the game's arrow is not drawn while fingers point, and is drawn once the
//   mouse moves;
// - on the same phone with the fingers alone, the key bar and taps, in portrait and turned to
//   landscape (touch_run.mjs);
// - on the same phone, four games side by side, answered with quick taps during the flashes
//   (quick_taps.mjs);
// - the transitions at three canvas sizes, with a tap right after the main menu slides in
//   (transition_run.mjs);
// - offline after one visit, and with a new build put on the server (offline_run.mjs).
//
// Each screen is waited for by comparing the canvas, taken back to 320 x 200, with the virtual
// machine's shot of the same screen (the replay tool's `shot` event), the game's pointer
// included, leaving out only the blinking lights. Where fingers point, the machine's shots are
// taken with its pointer off the picture (only its tip, in the bottom right pixel, is left out).
// No pass may show an error on the page.
//
//   node page_test.mjs --web DIR --data DIR --replay PROGRAM [--chromium PROGRAM]
//
// DIR of --web is the web build's site (build-web/site), --data the pictures it packs, PROGRAM
// of --replay the replay tool. Chromium is found as --chromium, $CHROMIUM, or chromium on PATH. Exit
// status: 0 passed, 1 failed, 77 skipped (no web build).
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { decodePcx, decodePng, differences, letterbox, maskFor, pagePoint, toGamePixels }
  from "./images.mjs";
import { offlineRun } from "./offline_run.mjs";
import { findChromium, newWatchedPage, serve } from "./page_host.mjs";
import { quickTapsRun } from "./quick_taps.mjs";
import { prepareTouchWay, touch_way, touchRun } from "./touch_run.mjs";
import { transition_way, transitionRun } from "./transition_run.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: { web: { type: "string" }, data: { type: "string" }, replay: { type: "string" },
             chromium: { type: "string" } },
});
for (const name of ["web", "data", "replay"]) {
  if (!args[name]) {
    console.error(`page_test.mjs: --${name} is missing`);
    process.exit(2);
  }
}
const web = resolve(args.web);
const page_files = ["index.html", "lightrecall.js", "lightrecall.wasm", "lightrecall.data",
                    "sw.js", "manifest.webmanifest"];
if (!page_files.every((f) => existsSync(join(web, f)))) {
  console.log(`No web build in ${web} (make web builds it): the page's test is skipped.`);
  process.exit(77);
}

const screen_wait_ms = 20000;

// The way through the game, with the virtual machine's time of each shot (each screen has
// settled by then) and the input that leaves the screen. Pointer positions are the mouse
// driver's (x 0..639, y 0..199). The pointer starts off every zone, at picture pixel (10, 60);
// after a click it stays where the click was, on the page as on the machine.
const parked = { x: 21, y: 60 };
const screens = [
  { name: "intro1", picture: "tqintro1.pcx", shot_ms: 1500, key: "a" },
  { name: "intro2", picture: "tqintro2.pcx", shot_ms: 3500, key: "a" },
  { name: "main menu", picture: "tqmain.pcx", shot_ms: 7500, click: { x: 318, y: 166 } },  // QUIT
  { name: "quit screen", picture: "mainquit.pcx", shot_ms: 9500, click: { x: 318, y: 97 } },  // YES
  { name: "last page 1", picture: "tqordr5.pcx", shot_ms: 11500, key: "a" },
  { name: "last page 2", picture: "tqordr6.pcx", shot_ms: 13500, key: "a" },
];
// The same way on a phone: no arrow under the fingers, until a mouse moves over the quit screen.
const phone_screens = [
  ...screens.slice(0, 3).map((s) => ({ ...s, arrow: false })),
  { name: "quit screen", picture: "mainquit.pcx", shot_ms: 9500, move: { x: 200, y: 60 },
    arrow: false },
  { name: "quit screen, the mouse moved", picture: "mainquit.pcx", shot_ms: 10500,
    click: { x: 318, y: 97 } },  // YES
  { name: "last page 1", picture: "tqordr5.pcx", shot_ms: 12500, key: "a", arrow: false },
  { name: "last page 2", picture: "tqordr6.pcx", shot_ms: 14500, key: "a", arrow: false },
];
// Where the virtual machine's pointer goes for a shot without the arrow: only its tip shows,
// at the picture's last pixel.
const off_the_picture = { x: 639, y: 199 };

// A failure ends the test through main's clean-up (browser, server), with status 1.
class TestFailure extends Error {}
function fail(message) {
  throw new TestFailure(message);
}

// The file a screen's shots are kept in.
const shotFile = (s) => s.name.replace(/[ ,]+/g, "_");

// The virtual machine's shots of every screen of a way, from a script of the same way through.
// A screen with arrow: false is shot with the pointer off the picture. A way that ends leaves the
// game, which must then end with status 0.
function machineShots(work, way = screens, { ends = true } = {}) {
  const lines = [`at 0 move ${parked.x} ${parked.y}`];
  let t = 0;
  for (const s of way) {
    if (s.arrow === false)
      lines.push(`at ${s.shot_ms - 1} move ${off_the_picture.x} ${off_the_picture.y}`);
    lines.push(`at ${s.shot_ms} shot ${shotFile(s)}.png`);
    t = s.shot_ms + 500;
    if (s.key) lines.push(`at ${t} key ${s.key}`);
    else if (s.click) lines.push(`at ${t} click ${s.click.x} ${s.click.y}`);
    else if (s.move) lines.push(`at ${t} move ${s.move.x} ${s.move.y}`);
  }
  lines.push(`until ${t + 5000}`);
  writeFileSync(join(work, "way.script"), lines.join("\n") + "\n");
  const record = execFileSync(resolve(args.replay), ["--data", resolve(args.data), "way.script"],
                              { cwd: work, encoding: "utf8" });
  if (ends && !/ exit 0$/m.test(record))
    fail(`the virtual machine's run in ${work} did not end with status 0`);
  for (const s of way) {
    s.expected = decodePng(readFileSync(join(work, `${shotFile(s)}.png`)));
    s.indexes = decodePcx(readFileSync(join(resolve(args.data), s.picture)));
  }
}

// A PPM file of a 320 x 200 picture, to look at after a failure.
function savePpm(path, picture) {
  writeFileSync(path, Buffer.concat([Buffer.from(`P6 ${picture.width} ${picture.height} 255\n`),
                                     picture.rgb]));
}

// Where the canvas stands on the page, and the picture's place in it (SDL keeps 4:3 inside the
// canvas, with black bars).
async function canvasPlace(look) {
  const box = JSON.parse(await look(
    "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
  const inner = letterbox(Math.round(box.width), Math.round(box.height));
  return { box, rect: { ...inner, x: box.x + inner.x, y: box.y + inner.y } };
}

// Waits until the page shows the screen s; s.mask may leave out more of the picture.
async function waitForScreen(cdp, look, s, work, scale, page) {
  const mask = maskFor(s.indexes);
  s.mask?.(mask);
  if (s.arrow === false) mask[off_the_picture.y * 320 + Math.floor(off_the_picture.x / 2)] = 1;
  const until = Date.now() + screen_wait_ms;
  let last;
  for (;;) {
    // Straight from the browser: Playwright's screenshots run script in the page as a gesture.
    // The canvas alone, at the screen's own pixels.
    const { box } = await canvasPlace(look);
    // A phone's three device pixels to one are Playwright's own emulation, which only its
    // screenshots see; there, a screenshot's gesture does not matter (the sound is not checked).
    const clip = { x: box.x, y: box.y, width: box.width, height: box.height };
    const shot = scale === 1
      ? Buffer.from((await cdp.send("Page.captureScreenshot",
                                    { format: "png", clip: { ...clip, scale } })).data, "base64")
      : await page.screenshot({ clip });
    const seen = toGamePixels(decodePng(shot));
    last = differences(seen, s.expected, mask.map((m, i) => m | seen.mixed[i]));
    if (last.count === 0) return;
    if (Date.now() > until) {
      const file = shotFile(s);
      writeFileSync(join(work, `${file}-page.png`), shot);
      savePpm(join(work, `${file}-page.ppm`), seen);
      savePpm(join(work, `${file}-machine.ppm`), s.expected);
      const [x, y, a, b] = last.first;
      fail(`the ${s.name} never showed as on the virtual machine: ${last.count} pixels differ, ` +
           `the first at (${x}, ${y}): ${a} on the page, ${b} on the machine (pictures in ${work})`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
}

async function main() {
  const chromium_path = findChromium(args.chromium) ??
    fail("no chromium on PATH (make test installs Debian's; --chromium or CHROMIUM names another)");
  let playwright;
  try {
    playwright = await import("playwright-core");
  } catch {
    fail(`no playwright-core in ${here}/node_modules (make test installs it with npm ci)`);
  }
  const work = mkdtempSync(join(tmpdir(), "lightrecall-page-"));
  machineShots(work);
  for (const [folder, way, ends] of [["phone", phone_screens, true], ["touch", touch_way, true],
                                     ["transitions", transition_way, false]]) {
    mkdirSync(join(work, folder));
    machineShots(join(work, folder), way, { ends });
  }
  prepareTouchWay();

  const { server, address } = await serve(web);
  try {
    const launch = (args) => playwright.chromium.launch({
      executablePath: chromium_path,
      // Chromium's sandbox cannot start as root; a user's Chromium keeps it.
      chromiumSandbox: process.getuid?.() !== 0,
      // Sound only after a click or a key, as desktop browsers have it.
      args: [...args, "--autoplay-policy=document-user-activation-required",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--no-first-run", "--disable-quic"],
    });
    console.log("With WebGL:");
    await play(await launch(["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]), address,
               work, { viewport: { width: 1000, height: 700 }, way: screens, webgl: true });
    console.log("Without WebGL:");
    await play(await launch(["--disable-webgl", "--disable-gpu"]), address, work,
               { viewport: { width: 800, height: 760 }, way: screens.slice(0, 3), webgl: false,
                 boss: true });
    console.log("On a phone's touch screen:");
    await play(await launch(["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]), address,
               join(work, "phone"), { viewport: { width: 390, height: 844 }, way: phone_screens,
                                      touch: true });
    const webgl = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
    console.log("On a phone, with the fingers alone:");
    await touchRun({ browser: await launch(webgl), address, work: join(work, "touch"),
                     waitForScreen, parked, fail });
    console.log("Quick taps during the flashes, on a phone:");
    await quickTapsRun({ browser: await launch(webgl), address, work: join(work, "quick_taps"),
                         data: resolve(args.data), machineShots, waitForScreen, fail });
    console.log("The transitions at three canvas sizes, with taps:");
    await transitionRun({ browser: await launch(webgl), address, work: join(work, "transitions"),
                          waitForScreen, fail });
    console.log("Offline, and a new build:");
    await offlineRun({ browser: await launch(webgl), web, work, here, serve, waitForScreen,
                       intro: screens[0], fail });
  } finally {
    server.kill();
  }
  rmSync(work, { recursive: true, force: true });
  console.log("The page plays as the game does on the virtual machine.");
}

// One way through the page in a fresh browser, which it closes.
async function play(browser, address, work,
                    { viewport, way, webgl = true, boss = false, touch = false }) {
  try {
    // A phone has three device pixels to a CSS pixel: the picture sharp at 3.66 to a pixel.
    const scale = touch ? 3 : 1;
    const context = await browser.newContext({ viewport, deviceScaleFactor: scale,
                                               hasTouch: touch, isMobile: touch });
    const { page, errors, cdp, look } =
      await newWatchedPage(context, { consoleErrors: true, failedResponses: true });
    const audio = () => look("String(globalThis.Module?.pageAudio?.context.state)");
    const sound_ran = () => look("!!globalThis.Module?.pageAudio?.ran");
    const opened = Date.now();
    await page.goto(address);
    if ((await look("!!document.createElement('canvas').getContext('webgl')")) !== webgl)
      fail(webgl ? "the browser has no WebGL" : "the browser has WebGL");
    let clicks = 0;
    for (const [i, s] of way.entries()) {
      await waitForScreen(cdp, look, s, work, scale, page);
      console.log(`  ${s.name}: as on the virtual machine` +
                  (i === 0 ? `, ${Date.now() - opened} ms after the page was opened` : "") +
                  (touch && s.arrow === false && !s.key ? ", no arrow under the finger" : ""));
      const { rect } = await canvasPlace(look);
      if (i === 0) {
        // The pointer where the machine has it; the game takes it now that its window is up.
        const p = pagePoint(rect, Math.floor(parked.x / 2), parked.y);
        // A finger takes it there with a tap on the page, which takes no clicks: the tap must
        // not act on the screens that follow.
        if (touch) {
          await page.touchscreen.tap(p.x, p.y);
        } else {
          await page.mouse.move(p.x, p.y, { steps: 2 });
        }
        if ((await look("document.activeElement?.id")) !== "canvas")
          fail("the canvas does not have the keyboard's focus");
        if ((await look("document.title")) !== "Light Recall")
          fail(`the tab's title is "${await look("document.title")}", not "Light Recall"`);
        if (!touch && ((await audio()) !== "suspended" || (await sound_ran())))
          fail(`the sound runs before any key or click (${await audio()})`);
      }
      if (i === 1 && webgl && !touch) {
        await fullscreenButton(page, look);
        await altEnter(page, cdp, look, s, work);
        // The button took the pointer to the corner: back where the machine has it.
        const p = pagePoint(rect, Math.floor(parked.x / 2), parked.y);
        await page.mouse.move(p.x, p.y, { steps: 2 });
      }
      if (boss && i === way.length - 1) {
        await page.keyboard.press("b");
        break;
      }
      if (webgl && !touch && s.name === "main menu") await soundSleeps(page, audio);
      if (s.key) {
        await page.keyboard.press(s.key);
      } else if (s.move) {
        const p = pagePoint(rect, Math.floor(s.move.x / 2), s.move.y);
        await page.mouse.move(p.x, p.y, { steps: 2 });
        console.log("  a mouse moved over it");
      } else {
        // The screen is up and shows the pointer: a click now counts, also during the screen's
        // half-second wait before it first looks at the mouse.
        const p = pagePoint(rect, Math.floor(s.click.x / 2), s.click.y);
        if (!touch) {
          await page.mouse.click(p.x, p.y, { delay: 100 });
        } else if (clicks % 2 === 0) {
          await page.touchscreen.tap(p.x, p.y);
          console.log("  a tap chose");
        } else {
          await shortTouch(cdp, p, 100);
          console.log("  a short touch chose");
        }
        ++clicks;
      }
      if (i === 0 && !touch) {
        for (const until = Date.now() + 5000; !(await sound_ran()) && Date.now() < until;)
          await page.waitForTimeout(50);
        if (!(await sound_ran())) fail(`the first key did not start the sound (${await audio()})`);
        console.log("  the sound started with the first key");
      }
    }

    await page.waitForSelector("#ended:not([hidden])", { timeout: 10000 })
      .catch(() => fail("no notice that the game has ended"));
    const notice = await page.textContent("#ended-text");
    if (notice !== "The game has ended.") fail(`the notice says "${notice}"`);
    if (!(await page.isHidden("#canvas"))) fail("the canvas still shows after the end");
    console.log(`  ${boss ? "B: " : ""}the page says "${notice}"`);
    if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
  } finally {
    await browser.close();
  }
}

// The sound sleeps in silence: with the sound switched off (M) on the main menu (which takes the
// key once it has waited its half second, and any tone sounding has ended), the page's audio
// context is suspended, and stays so while the lights blink silently, a tone's time apart and
// more; switched on again (M), the lights' next tone wakes it.
async function soundSleeps(page, audio) {
  await page.keyboard.press("m");
  await page.waitForTimeout(1000);
  for (const until = Date.now() + 2000; Date.now() < until;) {
    const state = await audio();
    if (state !== "suspended") fail(`the sound does not sleep in silence (${state})`);
    await page.waitForTimeout(20);
  }
  await page.keyboard.press("m");
  let state = await audio();
  for (const until = Date.now() + 3000; state !== "running" && Date.now() < until;) {
    await page.waitForTimeout(10);
    state = await audio();
  }
  if (state !== "running") fail(`the lights' tones did not wake the sound (${state})`);
  console.log("  the sound slept in silence and woke at the next tone");
}

// A finger on the screen for ms, then lifted.
async function shortTouch(cdp, p, ms) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
                                                touchPoints: [{ x: p.x, y: p.y }] });
  await new Promise((done) => setTimeout(done, ms));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The fullscreen button, as large as a finger, puts the page in fullscreen, hides itself there
// and gives the keys back to the canvas. (Headless Chromium keeps the window's size, and the page leaves fullscreen
// again for the rest of the way.)
async function fullscreenButton(page, look) {
  const box = await page.locator("#fullscreen").boundingBox();
  if (box.width < 44 || box.height < 44)
    fail(`the fullscreen button is only ${box.width} x ${box.height}`);
  // Where the black bar is too narrow for it, it shows only while the pointer is near, and
  // until then a click or a tap there is the game's.
  const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const under = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest("[id]")?.id,
                                    centre);
  const tucked = await page.evaluate(() => document.getElementById("fullscreen").matches(".tucked"));
  if (tucked && under !== "canvas")
    fail(`the hidden fullscreen button takes the clicks over the picture (${under})`);
  await page.mouse.move(centre.x, centre.y, { steps: 2 });
  await page.click("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null,
                             { timeout: 5000 }).catch(() => fail("the fullscreen button did nothing"));
  if (!(await page.isHidden("#fullscreen"))) fail("the fullscreen button shows in fullscreen");
  if ((await look("document.activeElement?.id")) !== "canvas")
    fail("after the fullscreen button the keys do not go to the canvas");
  await page.evaluate(() => document.exitFullscreen());
  console.log("  the fullscreen button works");
}

// Alt+Enter puts the whole page in fullscreen, where the picture shows as before, and leaves it.
async function altEnter(page, cdp, look, s, work) {
  const full = () => page.evaluate(() => document.fullscreenElement?.tagName ?? null);
  await page.keyboard.press("Alt+Enter");
  for (const until = Date.now() + 5000; (await full()) === null && Date.now() < until;)
    await page.waitForTimeout(50);
  if ((await full()) !== "HTML") fail(`Alt+Enter made ${await full()} fullscreen, not the page`);
  await waitForScreen(cdp, look, s, work, 1, page);
  await page.keyboard.press("Alt+Enter");
  for (const until = Date.now() + 5000; (await full()) !== null && Date.now() < until;)
    await page.waitForTimeout(50);
  if ((await full()) !== null) fail("Alt+Enter did not leave fullscreen");
  console.log("  Alt+Enter: the page in fullscreen, the picture as before, and back");
}

main().catch((e) => {
  console.error(`FAILED: ${e instanceof TestFailure ? e.message : e.stack || e}`);
  process.exitCode = 1;
});
