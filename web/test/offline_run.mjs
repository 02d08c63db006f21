// The page kept for offline play, and a new build taking its place. A copy of the site is
// served; the page is loaded once, the browser goes offline (its network emulation) and the page
// is loaded again: the intro shows, from the service worker's cache. Then, online, a new build
// is put in the copy (a changed page, the service worker written anew). While the copy holds
// the new worker with the old page, nothing is kept. With the whole new build, at the next load
// its worker fetches it and takes over, leaving only its cache; the load after that is the new
// build's, and it too plays offline.
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { newWatchedPage } from "./page_host.mjs";

const marker = '<meta name="lightrecall-test-build" content="next">';

// Reads from the page again and again until check(value) holds, across the page's own reloads.
async function until(page, what, expression, check, fail, timeout_ms = 20000) {
  const end = Date.now() + timeout_ms;
  let value;
  for (;;) {
    try {
      value = await page.evaluate(expression);
      if (check(value)) return value;
    } catch {}  // the page was loading again
    if (Date.now() > end) fail(`${what} (last seen: ${JSON.stringify(value)})`);
    await page.waitForTimeout(100);
  }
}

const worker_state = `navigator.serviceWorker.getRegistration().then((r) => ({
  active: r?.active?.state ?? null, waiting: r?.waiting?.state ?? null,
  installing: r?.installing?.state ?? null, controlled: !!navigator.serviceWorker.controller }))`;
const kept_caches = `caches.keys().then((names) => names.filter((n) => n.startsWith("lightrecall-")))`;
const is_next_build = `!!document.querySelector('meta[name="lightrecall-test-build"]')`;

export async function offlineRun({ browser, web, work, here, serve, waitForScreen, intro, fail }) {
  const site = join(work, "site");
  cpSync(web, site, { recursive: true });
  const { server, address } = await serve(site);
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 },
                                               deviceScaleFactor: 1 });
    const { page, errors, cdp, look } = await newWatchedPage(context, { failedResponses: true });
    const showsIntro = () => waitForScreen(cdp, look, intro, work, 1, page);

    await page.goto(address);
    await showsIntro();
    await until(page, "the service worker never took the page's files", worker_state,
                (s) => s?.active === "activated", fail);
    const [first_cache] = await page.evaluate(kept_caches);

    await context.setOffline(true);
    await page.reload();
    await showsIntro();
    if (!(await page.evaluate(worker_state)).controlled) fail("offline, the page is not the worker's");
    console.log(`  offline: the intro shows from the kept files (${first_cache})`);

    // A new build on the server.
    await context.setOffline(false);
    const index = join(site, "index.html");
    const old_index = readFileSync(index);
    writeFileSync(index, readFileSync(index, "utf8").replace("<head>", `<head>\n${marker}`));
    execFileSync("cmake", [`-DSITE=${site}`, `-DTEMPLATE=${join(here, "../sw.js")}`, "-P",
                           join(here, "../service_worker.cmake")]);
    const version = readFileSync(join(site, "sw.js"), "utf8").match(/const version = "(\w+)"/)[1];

    // A server caught between two builds: the new worker with the old page. Its files are not
    // the ones it lists, so it keeps nothing, and the kept build stays.
    const new_index = readFileSync(index);
    writeFileSync(index, old_index);
    await page.reload();
    await page.waitForTimeout(3000);
    const torn = await page.evaluate(`(${worker_state}).then(async (s) => ({ ...s, kept: await ${kept_caches} }))`);
    if (torn.waiting || torn.kept.join() !== first_cache)
      fail(`a mixed build was kept: ${JSON.stringify(torn)}`);
    writeFileSync(index, new_index);
    console.log("  a server caught between two builds: nothing of it kept");

    // The next load finds the new build: its worker fetches it beside the kept one and takes
    // over once it has it all; the page in hand plays one build or the other, wholly.
    await page.reload();
    await until(page, "the new build never took over", `(${worker_state}).then(async (s) => ({
                  ...s, kept: await ${kept_caches} }))`,
                (s) => s?.active === "activated" && !s.waiting && !s.installing &&
                       s.kept.length === 1 && s.kept[0] === `lightrecall-${version}`, fail);
    await showsIntro();
    console.log("  a new build: fetched and taking over, the older build's files deleted");

    await page.reload();
    await until(page, "the load after the new build took over is not the new build's",
                is_next_build, (v) => v === true, fail, 5000);
    await showsIntro();
    await context.setOffline(true);
    await page.reload();
    await showsIntro();
    if (!(await page.evaluate(is_next_build))) fail("offline, the older build came back");
    console.log("  the next load is the new build's, offline too");
    if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
  } finally {
    server.kill();
    await browser.close();
  }
}
