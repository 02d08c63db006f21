// The page kept for offline play, and a new build taking its place. A copy of the site is
// served; the page is loaded once, the browser goes offline (its network emulation) and the page
// is loaded again: the intro shows, from the service worker's cache. Then, online, a new build
// is put in the copy (a changed page, the service worker written anew): the next load still
// plays the kept build while the new one is fetched beside it, the load after that is the new
// build's, only its cache is left, and it too plays offline.
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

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
  controlled: !!navigator.serviceWorker.controller }))`;
const kept_caches = `caches.keys().then((names) => names.filter((n) => n.startsWith("lightrecall-")))`;
const is_next_build = `!!document.querySelector('meta[name="lightrecall-test-build"]')`;

export async function offlineRun({ browser, web, work, here, serve, waitForScreen, intro, fail }) {
  const site = join(work, "site");
  cpSync(web, site, { recursive: true });
  const { server, address } = await serve(site);
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 },
                                               deviceScaleFactor: 1 });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const cdp = await context.newCDPSession(page);

    await page.goto(address);
    await waitForScreen(cdp, intro, null, work);
    await until(page, "the service worker never took the page's files", worker_state,
                (s) => s?.active === "activated", fail);
    const [first_cache] = await page.evaluate(kept_caches);

    await context.setOffline(true);
    await page.reload();
    await waitForScreen(cdp, intro, null, work);
    if (!(await page.evaluate(worker_state)).controlled) fail("offline, the page is not the worker's");
    console.log(`  offline: the intro shows from the kept files (${first_cache})`);

    // A new build on the server.
    await context.setOffline(false);
    const index = join(site, "index.html");
    writeFileSync(index, readFileSync(index, "utf8").replace("<head>", `<head>\n${marker}`));
    execFileSync("cmake", [`-DSITE=${site}`, `-DTEMPLATE=${join(here, "../sw.js")}`, "-P",
                           join(here, "../service_worker.cmake")]);
    const version = readFileSync(join(site, "sw.js"), "utf8").match(/const version = "(\w+)"/)[1];

    await page.reload();
    await until(page, "the new build was never fetched beside the kept one", worker_state,
                (s) => s?.waiting === "installed", fail);
    if (await page.evaluate(is_next_build)) fail("the new build's page showed before it took over");
    await waitForScreen(cdp, intro, null, work);
    console.log("  a new build: fetched while the kept one plays");

    await page.reload();
    await until(page, "the next load is not the new build's", is_next_build, (v) => v === true, fail);
    await waitForScreen(cdp, intro, null, work);
    const caches = await until(page, "the older build's files are still kept", kept_caches,
                               (names) => names.length === 1, fail);
    if (caches[0] !== `lightrecall-${version}`) fail(`the kept files are ${caches[0]}, not build ${version}'s`);
    await context.setOffline(true);
    await page.reload();
    await waitForScreen(cdp, intro, null, work);
    if (!(await page.evaluate(is_next_build))) fail("offline, the older build came back");
    console.log(`  the next load is the new build's, alone in the cache (${caches[0]}), offline too`);
    if (errors.length) fail(`the page reported errors: ${errors.join("; ")}`);
  } finally {
    server.kill();
    await browser.close();
  }
}
