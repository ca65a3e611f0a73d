// Checks that a built page plays without a network after its first visit, and
// that a new build replaces the cached one. Serves a copy of the page's folder
// from loopback, drives Debian's chromium headless through puppeteer-core:
//   1. first visit: the service worker installs and takes the page over, and
//      its cache holds every file of the build;
//   2. the browser goes offline (DevTools network emulation, for the page and
//      its worker) and the page is reloaded: it starts from the cache alone
//      (the server sees no request, none fails) and plays (its canvas draws,
//      and draws something new a moment later);
//   3. back online, the copy is rebuilt (a changed page, worker stamped
//      again): after a reload the worker of the new build is in charge and
//      only its cache is left.
//   node tests/web/offline_check.js WEB_OUT_DIR   (exit code 0 when all holds)
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".mp4": "video/mp4",
};

function fail(message) {
  console.error("offline_check: " + message);
  process.exitCode = 1;
}

// Serves `dir`, counting the requests it answers.
function serve(dir) {
  const server = http.createServer((req, res) => {
    server.requests.push(req.url);
    const file = path.join(dir, decodeURIComponent(new URL(req.url, "http://x").pathname));
    const target = file.endsWith(path.sep) ? path.join(file, "index.html") : file;
    if (!target.startsWith(dir) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream" });
    fs.createReadStream(target).pipe(res);
  });
  server.requests = [];
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

async function cacheNames(page) {
  return page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith("burstrun-")).sort());
}

async function cachedFiles(page, name) {
  return page.evaluate(async (n) => {
    const keys = await (await caches.open(n)).keys();
    return keys.map((r) => new URL(r.url).pathname.replace(/^\//, "")).sort();
  }, name);
}

// The page plays: its canvas has drawn something, and something else a little later.
async function plays(page) {
  const canvas = await page.waitForSelector("canvas", { timeout: 20000 });
  const shot = () => canvas.screenshot({ encoding: "base64" });
  const blank = await page.evaluate(() => {
    const c = document.createElement("canvas");
    const q = document.querySelector("canvas");
    c.width = q.width;
    c.height = q.height;
    return c.toDataURL().length;
  });
  let first = null;
  for (let i = 0; i < 40; ++i) {
    await new Promise((r) => setTimeout(r, 500));
    const now = await shot();
    if (first === null) {
      if (now.length > blank * 2) first = now;
    } else if (now !== first) {
      return true;
    }
  }
  return false;
}

async function main() {
  const source = process.argv[2];
  if (!source || !fs.existsSync(path.join(source, "sw.js"))) {
    console.error("usage: node tests/web/offline_check.js WEB_OUT_DIR (a built page with its sw.js)");
    process.exit(2);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "offline-check-"));
  fs.cpSync(source, dir, { recursive: true });
  const server = await serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "offline-check-profile-"));
  const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-quic", "--autoplay-policy=no-user-gesture-required", "--window-size=540,960",
                "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    page.on("console", (m) => process.env.OFFLINE_CHECK_VERBOSE && console.log("page: " + m.text()));

    // 1. First visit.
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 });
    const names = await cacheNames(page);
    const sw = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
    const build = /const BUILD = "([^"]+)"/.exec(sw)[1];
    const listed = JSON.parse(/const FILES = (\[[^\]]*\])/.exec(sw)[1]).sort();
    if (names.length !== 1 || names[0] !== "burstrun-" + build) fail(`caches after the first visit: ${names}`);
    const held = await cachedFiles(page, names[0]);
    for (const f of ["index.html", "manifest.webmanifest"]) if (!listed.includes(f)) fail(`sw.js does not list ${f}`);
    if (!listed.some((f) => f.endsWith(".wasm")) || !listed.some((f) => f.endsWith(".data"))) fail("no wasm or data listed");
    if (JSON.stringify(held) !== JSON.stringify(listed)) fail(`cache holds ${held}, the build is ${listed}`);

    // 2. Offline reload: the page and its service worker (a target of its
    // own, which the page's emulation does not reach) both lose the network.
    const offline = async (on) => {
      const conditions = { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
      for (const target of [page.target(), ...browser.targets().filter((t) => t.type() === "service_worker")]) {
        const session = await target.createCDPSession();
        await session.send("Network.enable");
        await session.send("Network.emulateNetworkConditions", conditions);
      }
    };
    await offline(true);
    const failed = [];
    const onFailed = (r) => failed.push(r.url());
    page.on("requestfailed", onFailed);
    const before = server.requests.length;
    await page.reload({ waitUntil: "load" });
    if (!(await plays(page))) fail("offline, the page does not play");
    // The browser may look for a newer worker meanwhile: that is not the page needing the network.
    const asked = server.requests.slice(before).filter((u) => u !== "/sw.js");
    if (asked.length) fail(`offline, the server was asked for ${asked}`);
    const sameOrigin = failed.filter((u) => u.startsWith(url));
    if (sameOrigin.length) fail(`offline, requests failed: ${sameOrigin}`);
    page.off("requestfailed", onFailed);
    await offline(false);

    // 3. A new build replaces the old one and its cache.
    fs.appendFileSync(path.join(dir, "index.html"), "\n<!-- rebuilt -->\n");
    execFileSync(path.join(root, "scripts/web-offline-files"), [dir], { stdio: "ignore" });
    const rebuilt = /const BUILD = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];
    if (rebuilt === build) fail("a changed build kept its build name");
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(
      async (want) => (await caches.keys()).filter((n) => n.startsWith("burstrun-")).join() === want,
      { timeout: 60000, polling: 250 }, "burstrun-" + rebuilt).catch(() => {});
    const after = await cacheNames(page);
    if (after.length !== 1 || after[0] !== "burstrun-" + rebuilt) fail(`caches after a new build: ${after}`);
    if (!process.exitCode) {
      console.log(`offline_check: ${listed.length} files cached as build ${build}; offline reload played; ` +
                  `new build ${rebuilt} replaced it`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  fail(e.stack || String(e));
});
