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
      // Past the browser's HTTP cache: the files must be this build's.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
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
      return hit || fetch(request);
    }),
  );
});
