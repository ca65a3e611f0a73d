// Keeps one build of the page for play without a network. On install it
// fetches every file of the build into a cache named after the build; after
// that every request for one of them is answered from the cache first, so a
// second visit starts with the network off. A new build is a new sw.js (its
// name and list below are written by scripts/web-offline-files), which the
// browser installs beside the old one; once active it deletes every older
// build's cache.
//
// The page fetches everything at start (the loader, the wasm, the data file),
// before it registers this worker, so taking over open pages at once never
// mixes two builds' files within one start.
"use strict";

const BUILD = "__BUILD__";
const FILES = [/*__FILES__*/];
const PREFIX = "burstrun-";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Checked with the server, never taken from the HTTP cache unasked: the
      // files must be this build's. What the page itself just fetched comes
      // back as "not modified" where the server allows caching, so the
      // install does not download the build a second time.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  // The daily report's POST and anything of another origin go to the network.
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const navigation = request.mode === "navigate";
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // A page address carries test settings (?seed=..): the same page.
      const hit =
        (await cache.match(request, { ignoreSearch: navigation })) ||
        (navigation ? await cache.match("index.html") : undefined);
      if (!hit) return fetch(request);
      const range = request.headers.get("Range");
      return range ? partial(hit, range) : hit;
    }),
  );
});

// A media element asks for byte ranges; some browsers play only from a
// partial answer, so a range of a cached file is cut from it.
async function partial(response, range) {
  const body = await response.blob();
  const m = /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  let start = m && m[1] !== "" ? Number(m[1]) : NaN;
  let end = m && m[2] !== "" ? Number(m[2]) : body.size - 1;
  if (m && m[1] === "" && m[2] !== "") {  // the last N bytes
    start = Math.max(0, body.size - Number(m[2]));
    end = body.size - 1;
  }
  end = Math.min(end, body.size - 1);
  if (!(start >= 0) || start > end) {
    return new Response(null, { status: 416, headers: { "Content-Range": `bytes */${body.size}` } });
  }
  return new Response(body.slice(start, end + 1), {
    status: 206,
    headers: {
      "Content-Type": response.headers.get("Content-Type") || "application/octet-stream",
      "Content-Range": `bytes ${start}-${end}/${body.size}`,
      "Content-Length": String(end - start + 1),
    },
  });
}
