// The page's transitions at the sizes phones have, played with taps: at 520 x 390 (one device
// pixel to a CSS pixel), 1170 x 876 (a phone in portrait, three to one) and 1560 x 1170 (in
// landscape, three to one) the intro's last page slides the main menu in (0.8 s long), a
// tap on NEW GAME a quarter past that length after NEXT must choose it, BACK leads to the main
// menu again, INSTRUCTIONS to the first instruction page, and a key merges the second one in
// (0.5 s long). The game's timing log must show each transition within a fifth of its
// designed length; the bench (bench/page_idle.sh) holds them to 10 %.
import { pagePoint, letterbox } from "./images.mjs";
import { newWatchedPage } from "./page_host.mjs";
import { keepTimingLog, merge, slide, timingLog, transitionEnd } from "./timing_log.mjs";

// A finger's taps hide the game's arrow: the virtual machine's shots are taken with its pointer
// off the picture (arrow: false).
export const transition_way = [
  { name: "intro1", picture: "tqintro1.pcx", shot_ms: 1500, key: "a", arrow: false },
  { name: "intro2", picture: "tqintro2.pcx", shot_ms: 3500, key: "SPACE", arrow: false },
  { name: "main menu", picture: "tqmain.pcx", shot_ms: 6000, click: { x: 318, y: 84 },
    arrow: false },  // NEW GAME
  { name: "board sizes", picture: "tqdiff.pcx", shot_ms: 8000, click: { x: 318, y: 160 },
    arrow: false },  // BACK TO MENU
  { name: "main menu again", picture: "tqmain.pcx", shot_ms: 10500, click: { x: 318, y: 101 },
    arrow: false },  // INSTRUCTIONS
  { name: "instructions 1", picture: "tqinst1.pcx", shot_ms: 13000, key: "SPACE", arrow: false },
  { name: "instructions 2", picture: "tqinst2.pcx", shot_ms: 15000, arrow: false },
];

const sizes = [
  { name: "520 x 390", viewport: { width: 520, height: 390 }, scale: 1 },
  { name: "1170 x 876", viewport: { width: 390, height: 292 }, scale: 3 },
  { name: "1560 x 1170", viewport: { width: 520, height: 390 }, scale: 3 },
];
const tap_after = 1.25;  // the tap after NEXT, in the Slide's designed lengths
const longest = 1.2;  // what a transition may take, in its designed lengths

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Notes the time of each key as it reaches the page (the page's clock).
function noteKeys() {
  globalThis.__keyTimes = [];
  addEventListener("keydown", () => globalThis.__keyTimes.push(performance.now()), true);
}

export async function transitionRun({ browser, address, work, waitForScreen, fail }) {
  try {
    for (const size of sizes) {
      const context = await browser.newContext({ viewport: size.viewport,
                                                 deviceScaleFactor: size.scale,
                                                 hasTouch: true });
      await context.addInitScript(keepTimingLog);
      await context.addInitScript(noteKeys);
      const { page, errors, cdp, look } = await newWatchedPage(context, { consoleErrors: true });
      const screen = (s) => waitForScreen(cdp, look, s, work, size.scale, page);
      const tap = async (s) => {
        const box = JSON.parse(await look(
          "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
        const r = letterbox(Math.round(box.width), Math.round(box.height));
        const p = pagePoint({ ...r, x: box.x + r.x, y: box.y + r.y }, Math.floor(s.click.x / 2),
                            s.click.y);
        await page.touchscreen.tap(p.x, p.y);
      };
      const lastKey = async () => (await look("globalThis.__keyTimes")).at(-1);
      const log = timingLog(look);
      const [intro1, intro2, menu, boards, menu_again, inst1, inst2] = transition_way;

      await page.goto(`${address}?keys=off`);
      await screen(intro1);
      const pixels = await look("[canvas.width, canvas.height].join(' x ')");
      if (pixels !== size.name) fail(`the canvas has ${pixels} pixels, not ${size.name}`);
      await page.keyboard.press("a");
      await screen(intro2);

      const next = Date.now();
      await page.keyboard.press(" ");
      const slide_key = await lastKey();
      await sleep(next + slide.design_ms * tap_after - Date.now());
      await tap(menu);
      try {
        await screen(boards);
      } catch (e) {
        fail(`at ${size.name} a tap ${slide.design_ms * tap_after} ms after NEXT did not ` +
             `choose NEW GAME: ${e.message}`);
      }
      const slid = await transitionEnd(log, slide_key, slide);
      if (!slid) fail(`at ${size.name} the log shows no Slide`);

      await tap(boards);
      await screen(menu_again);
      await tap(menu_again);
      await screen(inst1);
      await page.keyboard.press(" ");
      const merge_key = await lastKey();
      await screen(inst2);
      const merged = await transitionEnd(log, merge_key, merge);
      if (!merged) fail(`at ${size.name} the log shows no Merge`);

      for (const [t, took] of [[slide, slid], [merge, merged]]) {
        if (took.ms > took.design_ms * longest)
          fail(`at ${size.name} the ${t.name} took ${took.ms.toFixed(0)} ms, not ` +
               `${took.design_ms.toFixed(0)}`);
      }
      console.log(`  ${size.name}: the Slide took ${slid.ms.toFixed(0)} ms ` +
                  `(${slid.design_ms.toFixed(0)} designed), a tap ` +
                  `${slide.design_ms * tap_after} ms after NEXT chose NEW GAME, the Merge took ` +
                  `${merged.ms.toFixed(0)} ms (${merged.design_ms.toFixed(0)})`);
      if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
}
