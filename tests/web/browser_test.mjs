// The web build in a real browser: headless Chromium driven through the
// DevTools protocol, touches dispatched as a phone's, the store read from
// localStorage, the trace (?trace=1) from the console, the network switched
// off for the offline visit.
//
//   node browser_test.mjs WEB_DIR [SHOT_DIR]
//
// WEB_DIR holds the built page (index.html, the loader, the wasm, the data).
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {execFileSync} from "node:child_process";

import {launchChromium} from "./chromium.mjs";
import {decodePng, colourSpread} from "./png.mjs";
import {closedPort, serveEndpoint, servePage} from "./serve.mjs";

const webDir = path.resolve(process.argv[2] || process.env.BURSTRUN_WEB_DIR || "build-web/web");
const shotDir = process.argv[3] || process.env.BURSTRUN_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), "burstrun-shots-"));
fs.mkdirSync(shotDir, {recursive: true});
const fileEnding = (ending) => "/" + fs.readdirSync(webDir).find((f) => f.endsWith(ending));

const phone = {width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

let chromium, site, endpoint;
let firstDeviceId = "";  // the first profile's, which no other profile may share

test.before(async () => {
  chromium = await launchChromium();
  site = await servePage(webDir);
  endpoint = await serveEndpoint();
});

test.after(async () => {
  await chromium?.close();
  await site?.close();
  await endpoint?.close();
});

// A tab with its console lines kept, as the page prints them.
async function openTab(context, url, viewport = phone) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  const cdp = await page.createCDPSession();
  if (url) await page.goto(url, {waitUntil: "load"});
  return {page, lines, cdp};
}

async function waitFor(what, check, timeoutMs = 30000, stepMs = 50) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const stats = (page) => page.evaluate(() => window.burstrunStats && {...window.burstrunStats, frameMs: undefined, cpuMs: undefined});
const pref = (page, key) => page.evaluate((k) => localStorage.getItem("pref:" + k), key);
// The trace's lines of one kind, parsed.
const traced = (lines, ev) => lines.filter((l) => l.startsWith("{\"f\":")).map((l) => JSON.parse(l)).filter((e) => e.ev === ev);
const gameOn = (page) => waitFor("the game scene", async () => (await stats(page))?.phase, 30000);

// The finger as a phone's touch screen reports it, at the canvas's centre.
async function touch(cdp, type, id = 1) {
  const touchPoints = type === "touchEnd" ? [] : [{x: phone.width / 2, y: phone.height / 2, id}];
  await cdp.send("Input.dispatchTouchEvent", {type, touchPoints});
}

function pageUrl(params) {
  return site.url + "?" + new URLSearchParams(params).toString();
}

test("by touch: the character runs and scores, the stage clears, the report arrives; a reload keeps it all; a hidden page stands still", async (t) => {
  const context = await chromium.browser.createBrowserContext();
  const url = pageUrl({trace: "1", access_endpoint: endpoint.url});
  const {page, lines, cdp} = await openTab(context, url);
  await gameOn(page);

  await t.test("holding a finger runs and scores until the stage clears", async () => {
    await touch(cdp, "touchStart");
    await waitFor("a score", async () => Number(await pref(page, "score")) > 0, 20000);
    const shot = path.join(shotDir, "run-540x960.png");
    await page.screenshot({path: shot});
    const spread = colourSpread(decodePng(fs.readFileSync(shot)));
    assert.ok(spread.colours >= 40 && spread.topShare < 0.9, `the screenshot looks blank: ${JSON.stringify(spread)}`);
    await waitFor("the stage's clear", async () => (await pref(page, "stage")) === "2", 30000);
    await touch(cdp, "touchEnd");
    const clear = traced(lines, "stage").find((e) => e.op === "clear");
    assert.equal(clear.stage, 1);
    assert.ok(clear.score > 0);
  });

  await t.test("the report reached the endpoint as one simple form post, fields in order", async () => {
    await waitFor("the report", async () => endpoint.posts.length > 0, 10000);
    assert.equal(endpoint.posts.length, 1, JSON.stringify(endpoint.posts));
    const post = endpoint.posts[0];
    assert.equal(post.method, "POST");
    assert.equal(post.path, "/client/access");
    assert.match(post.contentType, /^application\/x-www-form-urlencoded/);
    const fields = [...new URLSearchParams(post.body)];
    assert.deepEqual(fields.map(([k]) => k), ["cc", "platform", "package_name", "cuid", "idfv", "access_type"]);
    const form = Object.fromEntries(fields);
    assert.equal(form.platform, "unknown");
    assert.equal(form.access_type, "install");
    assert.match(form.cuid, /^[0-9a-f]{32}$/);
    // The device identifier drawn at the first run and kept beside the store.
    assert.equal(form.idfv, await page.evaluate(() => localStorage.getItem("device-id")));
    assert.match(form.idfv, /^[0-9a-f]{32}$/);
    firstDeviceId = form.idfv;
    assert.ok(lines.some((l) => l.startsWith("[TALLYBEAT] SUCCESSFUL: 200")));
  });

  const score = Number(await pref(page, "score"));
  await t.test("a reload starts on the stored stage and score, and does not report twice a day", async () => {
    lines.length = 0;
    await page.reload({waitUntil: "load"});
    const start = await waitFor("a stage start", async () => traced(lines, "stage").find((e) => e.op === "start"));
    assert.equal(start.stage, 2);
    assert.equal(start.score, score);
    await sleep(1500);
    assert.equal(endpoint.posts.length, 1, "a second report on the same day");
  });

  await t.test("a hidden page pauses and stands still; shown again it resumes", async () => {
    await gameOn(page);
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", {configurable: true, get: () => h});
        Object.defineProperty(document, "visibilityState", {configurable: true, get: () => (h ? "hidden" : "visible")});
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await touch(cdp, "touchStart");
    await sleep(300);
    await setHidden(true);
    await sleep(300);  // the pause's own lines reach the console
    const before = await stats(page);
    const tracedBefore = lines.length;
    await sleep(1500);
    const after = await stats(page);
    assert.equal(after.frames, before.frames, "frames were drawn while hidden");
    assert.equal(lines.length, tracedBefore, "the game went on while hidden: " + lines.slice(tracedBefore, tracedBefore + 3));
    const ops = traced(lines, "input").map((e) => e.op);
    assert.deepEqual(ops.slice(-2), ["focus-lost", "pause"]);
    await setHidden(false);
    await waitFor("frames again", async () => (await stats(page)).frames > after.frames + 10);
    assert.ok(traced(lines, "input").some((e) => e.op === "resume"));
    await touch(cdp, "touchEnd");
  });

  await t.test("losing focus lets go of the held finger once; its later lift is not a second release", async () => {
    lines.length = 0;
    await touch(cdp, "touchStart");
    await waitFor("the press", async () => traced(lines, "input").some((e) => e.op === "down"), 5000);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await waitFor("the focus loss", async () => traced(lines, "input").some((e) => e.op === "focus-lost"), 5000);
    await touch(cdp, "touchEnd");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    await touch(cdp, "touchStart", 2);
    await waitFor("the next press", async () => traced(lines, "input").filter((e) => e.op === "down").length === 2, 5000);
    await touch(cdp, "touchEnd");
    await sleep(300);
    // The world's own release comes with the focus loss; the finger's lift
    // after it adds nothing, and the next press is a fresh one.
    const ops = traced(lines, "input").map((e) => e.op);
    assert.deepEqual(ops, ["down", "up", "focus-lost", "focus", "down", "up"], ops.join(","));
  });

  await context.close();
});

test("a killed browser keeps the score the game wrote just before", async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "burstrun-kept-profile-"));
  try {
    const first = await launchChromium([], profile);
    const {page, cdp} = await openTab(first.browser.defaultBrowserContext(), pageUrl({access_endpoint: endpoint.url}));
    await gameOn(page);
    await touch(cdp, "touchStart");
    await waitFor("a score", async () => Number(await pref(page, "score")) >= 3, 20000);
    const score = Number(await pref(page, "score"));
    // localStorage alone reaches the disk only seconds later: killed now it would lose the score.
    await sleep(150);
    await first.kill();
    const again = await launchChromium([], profile);
    const {page: reopened, lines} = await openTab(again.browser.defaultBrowserContext(), pageUrl({trace: "1"}));
    const start = await waitFor("a stage start", async () => traced(lines, "stage").find((e) => e.op === "start"));
    assert.ok(start.score >= score, `started with ${start.score}, the game had written ${score}`);
    assert.ok(Number(await pref(reopened, "score")) >= score);
    await again.close();
  } finally {
    fs.rmSync(profile, {recursive: true, force: true});
  }
});

// Faults a browser can put in the game's way before its first frame, each
// provoked in the page itself, on the game as built. Each row: what the
// browser lacks, the line expected, the page-level change that makes it so.
const startFaults = [
  [
    "a driver whose shader compiler refuses the scene's shaders",
    "shader",
    /^The game cannot start: scene renderer: sky vertex shader does not compile: ERROR: 0:7: 'uSunDir' : undeclared identifier ERROR: 1 compilation errors\.$/,
    () => {
      const real = WebGL2RenderingContext.prototype.getShaderParameter;
      WebGL2RenderingContext.prototype.getShaderParameter = function (shader, what) {
        return what === this.COMPILE_STATUS ? false : real.call(this, shader, what);
      };
      WebGL2RenderingContext.prototype.getShaderInfoLog = () => "ERROR: 0:7: 'uSunDir' : undeclared identifier\nERROR: 1 compilation errors.\n";
    },
  ],
  [
    "a canvas that throws when asked for a context",
    "throw",
    /^The game cannot start: TypeError: canvas contexts are blocked\.$/,
    () => {
      HTMLCanvasElement.prototype.getContext = () => {
        throw new TypeError("canvas contexts are blocked");
      };
    },
  ],
  [
    // The runtime's abort() as std::abort() calls it: with no reason of its own.
    "the wasm aborting",
    "abort",
    /^The game cannot start: an internal fault\.$/,
    () => {
      HTMLCanvasElement.prototype.getContext = () => abort("");
    },
  ],
];

// The page shows one line saying the game cannot start and why, nothing
// else, and nothing goes on behind it: no frames, no later line over it.
async function assertCannotStart(page, lines, expected, shotName) {
  await waitFor("the failure line", () => page.evaluate(() => document.body.classList.contains("failed")), 15000);
  const shown = () => page.evaluate(() => ({
    text: document.getElementById("message").textContent,
    page: document.body.innerText.trim(),
    running: document.body.classList.contains("running"),
    frames: window.burstrunStats ? window.burstrunStats.frames : 0,
    box: document.getElementById("message").getBoundingClientRect().toJSON(),
  }));
  const first = await shown();
  await sleep(1500);
  const later = await shown();
  assert.match(later.text, expected);
  assert.equal(later.text, first.text, "a later fault replaced the line");
  assert.equal(later.page, later.text, "the page shows more than the one line");
  assert.ok(!later.text.includes("\n"));
  assert.ok(!later.running);
  assert.equal(later.frames, 0, "frames ran behind the line");
  assert.ok(later.box.height > 0 && later.box.top >= 0 && later.box.bottom <= phone.height, `the line is not in view: ${JSON.stringify(later.box)}`);
  assert.equal(lines.find((l) => l.startsWith("burstrun page: ")), "burstrun page: " + later.text);
  const shot = path.join(shotDir, `cannot-start-${shotName}.png`);
  await page.screenshot({path: shot});
  const spread = colourSpread(decodePng(fs.readFileSync(shot)));
  assert.ok(spread.colours >= 8, `the screenshot shows no line: ${JSON.stringify(spread)}`);
}

test("bad input: a garbage store entry, an unreachable endpoint, a missing file, a game that cannot start", async (t) => {
  await t.test("a store entry edited to garbage reads as its default with one log line", async () => {
    const context = await chromium.browser.createBrowserContext();
    const {page, lines} = await openTab(context, pageUrl({trace: "1", access_endpoint: endpoint.url}));
    await page.evaluate(() => {
      localStorage.setItem("pref:stage", "{not a value");
      localStorage.setItem("pref:score", "12.5");
    });
    lines.length = 0;
    await page.reload({waitUntil: "load"});
    const start = await waitFor("a stage start", async () => traced(lines, "stage").find((e) => e.op === "start"));
    assert.equal(start.stage, 1);
    assert.equal(start.score, 0);
    // The log's own lines, not their copies in the trace.
    const told = lines.filter((l) => !l.startsWith("{") && l.includes("is not one the game writes"));
    assert.equal(told.length, 2, told.join("\n"));
    assert.ok(told.some((l) => l.includes('"stage"')) && told.some((l) => l.includes('"score"')));
    // Another profile is another install: its own device identifier.
    const deviceId = await page.evaluate(() => localStorage.getItem("device-id"));
    assert.match(deviceId, /^[0-9a-f]{32}$/);
    assert.notEqual(deviceId, firstDeviceId);
    await context.close();
  });

  await t.test("an unreachable endpoint is tried once more, then the game just plays", async () => {
    const context = await chromium.browser.createBrowserContext();
    const dead = `http://127.0.0.1:${await closedPort()}/client/access`;
    const {page, lines} = await openTab(context, pageUrl({access_endpoint: dead}));
    await gameOn(page);
    await sleep(3000);
    assert.equal(lines.filter((l) => l.startsWith("[TALLYBEAT] ERROR: 0")).length, 1, lines.join("\n"));
    assert.equal(lines.filter((l) => l.startsWith("[TALLYBEAT] SUCCESSFUL")).length, 0);
    assert.equal(await page.evaluate(() => localStorage.getItem("pref:PREF_LAST_ACCESS_DATE")), null);
    await context.close();
  });

  for (const [what, missing] of [["the data package", fileEnding(".data")], ["the wasm", fileEnding(".wasm")]]) {
    await t.test(`without ${what} the page says so in one line`, async () => {
      const broken = await servePage(webDir, new Set([missing]));
      const context = await chromium.browser.createBrowserContext();
      const {page} = await openTab(context, broken.url);
      await waitFor("the failure line", () => page.evaluate(() => document.body.classList.contains("failed")), 15000);
      const text = await page.$eval("#message", (e) => e.textContent);
      assert.match(text, /could not be loaded/);
      assert.ok(!text.includes("\n"));
      assert.ok(await page.$eval("#message", (e) => e.getBoundingClientRect().height > 0), "the line is not shown");
      await page.screenshot({path: path.join(shotDir, `missing-${path.extname(missing).slice(1)}.png`)});
      await context.close();
      await broken.close();
    });
  }

  await t.test("in a browser without WebGL 2 the page says the game cannot start, and why", async () => {
    const bare = await launchChromium(["--disable-webgl2"]);
    try {
      const {page, lines} = await openTab(bare.browser.defaultBrowserContext(), site.url);
      assert.ok(await page.evaluate(() => !document.createElement("canvas").getContext("webgl2")), "this browser still offers WebGL 2");
      await assertCannotStart(page, lines,
        /^The game cannot start: this browser offers no WebGL 2 \(turn on hardware acceleration or try another browser\)\.$/, "no-webgl2");
    } finally {
      await bare.close();
    }
  });

  for (const [what, shotName, expected, provoke] of startFaults) {
    await t.test(`with ${what} the page says the game cannot start, and why`, async () => {
      const context = await chromium.browser.createBrowserContext();
      const {page, lines} = await openTab(context, "");
      await page.evaluateOnNewDocument(provoke);
      await page.goto(site.url, {waitUntil: "load"});
      await assertCannotStart(page, lines, expected, shotName);
      await context.close();
    });
  }
});

// The build's service worker as the page's folder has it: its build name and file list.
function workerOf(dir) {
  const text = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
  return {build: /const BUILD = "([^"]+)"/.exec(text)[1], files: JSON.parse(/const FILES = (\[[^\]]*\])/.exec(text)[1]).sort()};
}
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith("burstrun-")).sort());

// Offline for the page and for its service worker, a target of its own that
// the page's network emulation does not reach.
async function setOffline(browser, page, offline) {
  const conditions = {offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1};
  for (const target of [page.target(), ...browser.targets().filter((t) => t.type() === "service_worker")]) {
    const session = await target.createCDPSession();
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", conditions);
  }
}

test("offline: after a first visit the page plays with the network off; a new build replaces the cached one", async (t) => {
  // A copy of the page, so the test can rebuild it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "burstrun-offline-"));
  fs.cpSync(webDir, dir, {recursive: true});
  const served = await servePage(dir);
  const asked = [];
  served.server.on("request", (req) => asked.push(new URL(req.url, "http://127.0.0.1").pathname));
  const context = await chromium.browser.createBrowserContext();
  const {page, lines} = await openTab(context, served.url);
  const first = workerOf(dir);

  await t.test("the first visit caches every file of the build under the build's name", async () => {
    await waitFor("the service worker in charge", () => page.evaluate(() => !!navigator.serviceWorker.controller), 60000, 200);
    for (const ending of ["index.html", ".js", ".wasm", ".data", "manifest.webmanifest", ".png"]) {
      assert.ok(first.files.some((f) => f.endsWith(ending)), `sw.js does not list a ${ending} file: ${first.files}`);
    }
    assert.deepEqual(await cacheNames(page), ["burstrun-" + first.build]);
    const held = await page.evaluate(async (name) => {
      const requests = await (await caches.open(name)).keys();
      return requests.map((r) => new URL(r.url).pathname.slice(1)).sort();
    }, "burstrun-" + first.build);
    assert.deepEqual(held, first.files);
  });

  await t.test("offline, a reload starts from the cache alone and plays, its promotion clip too", async () => {
    await setOffline(chromium.browser, page, true);
    const before = asked.length;
    const failed = [];
    page.on("requestfailed", (r) => failed.push(r.url()));
    lines.length = 0;
    await page.reload({waitUntil: "load"});
    await gameOn(page);
    const frames = (await stats(page)).frames;
    await waitFor("frames offline", async () => (await stats(page)).frames > frames + 30);
    const shot = path.join(shotDir, "offline-540x960.png");
    await page.screenshot({path: shot});
    const spread = colourSpread(decodePng(fs.readFileSync(shot)));
    assert.ok(spread.colours >= 40 && spread.topShare < 0.9, `the offline screenshot looks blank: ${JSON.stringify(spread)}`);
    // The browser may look for a newer worker meanwhile: that is not the page needing the network.
    assert.deepEqual(asked.slice(before).filter((p) => p !== "/sw.js"), [], "offline, the server was asked");
    assert.deepEqual(failed.filter((u) => u.startsWith(served.url)), []);
    assert.ok(!lines.some((l) => l.startsWith("Video: cannot open")), lines.filter((l) => l.startsWith("Video")).join("\n"));
    // The promotion clip plays from the page's own files (a blob), advancing.
    const clip = () => page.evaluate(() => Object.values(window.Module.burstrunVideos || {})
      .map((p) => ({blob: String(p.url).startsWith("blob:"), ready: p.video.readyState, time: p.video.currentTime}))
      .find((p) => p.blob && p.ready >= 2));
    const then = await waitFor("a promotion clip playing", clip, 10000);
    await waitFor("the clip advancing", async () => (await clip()).time !== then.time, 5000);
    await setOffline(chromium.browser, page, false);
  });

  await t.test("a new build brings a new worker, which drops the old build's cache", async () => {
    fs.appendFileSync(path.join(dir, "index.html"), "\n<!-- rebuilt -->\n");
    execFileSync(new URL("../../scripts/web-offline-files", import.meta.url).pathname, [dir], {stdio: "ignore"});
    const second = workerOf(dir);
    assert.notEqual(second.build, first.build);
    await page.reload({waitUntil: "load"});
    await waitFor("the new build's cache alone", async () => (await cacheNames(page)).join() === "burstrun-" + second.build, 60000, 250);
  });

  await context.close();
  await served.close();
  fs.rmSync(dir, {recursive: true, force: true});
});
