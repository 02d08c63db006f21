// The page on a phone, played with the fingers alone: a 390 x 844 touch screen in portrait. The
// key bar turns the intro's pages (NEXT, then SOUND, which turns a page as well), a tap on the
// picture chooses HALL OF FAME on the main menu, the bar's QUIT opens the quit screen; the
// phone is turned to landscape there, and the bar's LEAVE ends the game. On the way: the
// picture fills the width at 4:3 in portrait and the height in landscape, no button of the bar
// covers it, and the canvas keeps the keyboard's focus.
import { letterbox, pagePoint } from "./images.mjs";
import { newWatchedPage } from "./page_host.mjs";

const portrait = { width: 390, height: 844 };
const landscape = { width: 844, height: 390 };
const device_scale = 3;

// The hall of fame turns the colours of its lines (registers 141 to 159): those and the lines'
// place are left out.
function maskHallLines(mask) {
  for (let y = 27; y < 27 + 15 * 10; y++) for (let x = 33; x < 320; x++) mask[y * 320 + x] = 1;
}
function maskRotatingColours(indexes) {
  return (mask) => {
    maskHallLines(mask);
    for (let i = 0; i < mask.length; i++) if (indexes[i] >= 141 && indexes[i] <= 160) mask[i] = 1;
  };
}

// The way, as the virtual machine is to play it: the key each button sends and the click a tap
// makes (the mouse driver's x 0..639). The pointer starts where the page test parks it; the
// fingers point, so the game's arrow is never drawn (arrow: false), not even before the first
// tap.
export const touch_way = [
  { name: "intro1", picture: "tqintro1.pcx", shot_ms: 1500, key: "SPACE", bar: "next" },
  { name: "intro2", picture: "tqintro2.pcx", shot_ms: 3500, key: "m", bar: "sound" },
  { name: "main menu", picture: "tqmain.pcx", shot_ms: 7500, click: { x: 318, y: 150 } },
  { name: "hall of fame", picture: "lumofame.pcx", shot_ms: 9500, key: "q", bar: "quit" },
  { name: "quit screen", picture: "mainquit.pcx", shot_ms: 11500, key: "b", bar: "leave" },
].map((s) => ({ ...s, arrow: false }));

function overlaps(a, b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where the picture stands on the page (the canvas's letterbox) and where the bar's buttons and
// the fullscreen button are, in CSS pixels; fails if a button is smaller than a finger (44 x 44),
// covers the picture (the fullscreen button only where it takes taps) or leaves the screen.
async function layout(page, viewport, fail) {
  const boxes = await page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const full = document.getElementById("fullscreen");
    return { canvas: box(document.getElementById("canvas")),
             buttons: [...document.querySelectorAll("#keys button")].map((b) => ({ key: b.dataset.key, ...box(b) })),
             fullscreen: { key: "fullscreen", ...box(full),
                           taps: getComputedStyle(full).pointerEvents !== "none" } };
  });
  const c = boxes.canvas;
  const inner = letterbox(c.w, c.h);
  const picture = { x: c.x + inner.x, y: c.y + inner.y, w: inner.w, h: inner.h };
  if (boxes.buttons.length !== 4) fail(`the key bar has ${boxes.buttons.length} buttons, not 4`);
  for (const b of [...boxes.buttons, boxes.fullscreen]) {
    if (b.w < 44 || b.h < 44) fail(`the ${b.key} button is only ${b.w} x ${b.h}`);
    if (overlaps(b, picture) && b.taps !== false) fail(`the ${b.key} button covers the picture`);
    if (b.x < 0 || b.y < 0 || b.x + b.w > viewport.width || b.y + b.h > viewport.height)
      fail(`the ${b.key} button is off the screen`);
  }
  return { canvas: c, picture };
}

export async function touchRun({ browser, address, work, waitForScreen, parked, fail }) {
  try {
    const context = await browser.newContext({ viewport: portrait, deviceScaleFactor: device_scale,
                                               hasTouch: true, isMobile: true });
    const { page, errors, cdp, look } = await newWatchedPage(context, { consoleErrors: true });
    const screen = (s) => waitForScreen(cdp, look, s, work, device_scale, page);
    const focus = () => page.evaluate(() => document.activeElement?.id);
    await page.goto(address);
    // The canvas sized by the game for the screen's pixels, before any screenshot.
    await page.waitForFunction((scale) => canvas.width === Math.round(canvas.clientWidth * scale) &&
                                            canvas.height === Math.round(canvas.clientHeight * scale),
                               device_scale, { timeout: 20000 })
      .catch(() => fail("the game never sized the canvas for the screen's pixels"));

    let viewport = portrait;
    let { canvas, picture } = await layout(page, viewport, fail);
    // As wide as the screen, and 4:3 (to a pixel).
    if (canvas.x !== 0 || canvas.w !== portrait.width || Math.abs(picture.w - portrait.width) > 1 ||
        Math.abs(picture.h - (portrait.width * 3) / 4) > 1)
      fail(`in portrait the picture is ${picture.w} x ${picture.h} at x ${picture.x}, not the screen's width at 4:3`);
    console.log(`  portrait: the picture is ${picture.w} x ${picture.h}, the key bar below it`);

    const tapAt = (x, y) => {
      const p = pagePoint(letterbox(canvas.w, canvas.h), Math.floor(x / 2), y);
      return page.touchscreen.tap(canvas.x + p.x, canvas.y + p.y);
    };
    for (const [i, s] of touch_way.entries()) {
      await screen(s);
      console.log(`  ${s.name}: as on the virtual machine`);
      // The pointer where the machine has it, by a tap on the first page, which takes no clicks.
      if (i === 0) await tapAt(parked.x, parked.y);
      if (s.name === "quit screen") {
        // A turn of the phone: the picture as tall as the screen, the bar beside it.
        viewport = landscape;
        await page.setViewportSize(viewport);
        ({ canvas, picture } = await layout(page, viewport, fail));
        if (picture.h !== landscape.height || Math.abs(picture.w - (landscape.height * 4) / 3) > 1)
          fail(`in landscape the picture is ${picture.w} x ${picture.h}, not the screen's height at 4:3`);
        await screen(s);
        console.log(`  turned to landscape: the picture is ${picture.w} x ${picture.h}, the key bar beside it`);
      }
      if (s.bar) {
        await page.tap(`#keys [data-key="${s.bar}"]`);
        // LEAVE ends the game at once, and the notice that takes the canvas's place its focus.
        if (s.bar !== "leave" && (await focus()) !== "canvas")
          fail(`after ${s.bar} the keys no longer go to the canvas`);
      } else {
        await tapAt(s.click.x, s.click.y);
      }
    }
    await page.waitForSelector("#ended:not([hidden])", { timeout: 10000 })
      .catch(() => fail("LEAVE did not end the game"));
    if (!(await page.isHidden("#keys [data-key=next]"))) fail("the key bar still shows after the end");
    console.log(`  LEAVE: the page says "${await page.textContent("#ended-text")}"`);
    if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
  } finally {
    await browser.close();
  }
}

// The hall of fame's extra mask needs its picture's indexes, known once the shots are made.
export function prepareTouchWay() {
  for (const s of touch_way) if (s.name === "hall of fame") s.mask = maskRotatingColours(s.indexes);
}
