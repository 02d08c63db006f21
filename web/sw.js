// The page's service worker: it keeps the page's files, so that after one visit the game opens
// and plays with no network. The build writes the list of the files with the SHA-256 of each;
// its version, a hash of that list, names the cache they are kept in.
//
// A new build is a new worker. It fetches the new files into a cache of its own while the page
// plays from the old one, and keeps them only if every file is the one its list names (a server
// caught between two builds gives no mix). Then it takes over at once, for the next load: a page
// that has its game keeps playing it, a page still loading its game loads again (index.html
// sees to both), and the caches of older builds are deleted. Each worker answers only from its
// own cache.
"use strict";

const version = "@LIGHTRECALL_SITE_VERSION@";
const files = {
@LIGHTRECALL_SITE_FILES@};
const cache_name = `lightrecall-${version}`;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function keep_files() {
  const cache = await caches.open(cache_name);
  for (const [name, hash] of Object.entries(files)) {
    // Asked of the server again, whatever the browser's own cache holds.
    const response = await fetch(name, { cache: "no-cache" });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", body)) !== hash)
      throw new Error(`${name} is not the file of build ${version}`);
    await cache.put(name, new Response(body, { headers: response.headers }));
  }
}

self.addEventListener("install", (event) => {
  self.skipWaiting();
  event.waitUntil(keep_files().catch(async (error) => {
    // Nothing half kept: the browser tries again at a later visit.
    await caches.delete(cache_name);
    throw error;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("lightrecall-") && name !== cache_name) await caches.delete(name);
  })());
});

// The page's own files come from the cache, every page of the site (whatever its query) being
// index.html; anything else goes to the network as without a worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" && (name === "" || name === "index.html")) name = "index.html";
  else if (url.search !== "" || !Object.hasOwn(files, name)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(cache_name)).match(name);
    return kept || fetch(request);
  })());
});
