// What a run of the page in a browser needs on this machine, for the page's test and the page's
// bench (bench/page_idle.mjs): a server of the page's folder and the Chromium to open it in.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const serve_py = join(dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.py");

// Serves a folder on 127.0.0.1 as make web-run serves the site; resolves to the server and the
// address it prints.
export function serve(folder) {
  const server = spawn("python3", [serve_py, "--port", "0", folder],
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

// The Chromium program: the one named (a --chromium argument, else $CHROMIUM), else chromium or
// chromium-browser on PATH; null when there is none.
export function findChromium(named) {
  const program = named || process.env.CHROMIUM;
  if (program) return program;
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(folder, name))) return join(folder, name);
  return null;
}

// A new page of the browser context, with what a run reads from it: the errors it reports (its
// scripts' uncaught errors; with consoleErrors its console's errors; with failedResponses the
// files it was refused), and look(expression), which reads a value from the page through the
// DevTools protocol: that is no user's gesture (Playwright's evaluate counts as one, and would let
// the sound start).
export async function newWatchedPage(context, { consoleErrors = false, failedResponses = false } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (consoleErrors)
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  if (failedResponses)
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
  const cdp = await context.newCDPSession(page);
  const look = async (expression) =>
    (await cdp.send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
  return { page, errors, cdp, look };
}
