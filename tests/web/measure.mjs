// Frame times of the page in headless Chromium (software WebGL), with the
// autopilot playing from a stored stage, and the start-up: the first splash
// frame after the page's load event. Run it pinned to the cores to measure on:
//
//   taskset -c 10,11 node measure.mjs SITE_DIR [--stage 41] [--frames 600] [--sizes 540x960,1080x1920] [--query render_scale=1]
//
// Prints one line per size: frame interval median and 99th percentile (ms and
// fps), the main thread's own work per frame (median, p99), the first frame
// after load, the longest frame from the splash through the switch to the
// game, and the wasm heap.
import {launchChromium} from "./chromium.mjs";
import {servePage} from "./serve.mjs";

const args = process.argv.slice(2);
const site = args[0] || "build-web/site";
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const stage = Number(option("--stage", "41"));
const frames = Number(option("--frames", "600"));
const sizes = option("--sizes", "540x960,1080x1920").split(",").map((s) => s.split("x").map(Number));
// More of the page's settings, e.g. "render_scale=1" to measure a fixed view size.
const query = option("--query", "");

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await servePage(site);
for (const [width, height] of sizes) {
  const chromium = await launchChromium();
  const page = await chromium.browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  // The store of a player who reached the stage: set on the page's origin, then the page started again.
  await page.goto(server.url + "?bot=1" + (query ? "&" + query : ""), {waitUntil: "load"});
  await page.evaluate((s) => {
    localStorage.clear();
    localStorage.setItem("pref:stage", String(s));
    localStorage.setItem("pref:clear", "1");
  }, stage);
  await page.reload({waitUntil: "load"});
  const start = await page.evaluate(async () => {
    for (;;) {
      const s = window.burstrunStats;
      if (s && s.frames > 0) {
        const nav = performance.getEntriesByType("navigation")[0];
        return {loadEnd: nav.loadEventEnd, firstFrame: s.firstFrameAt};
      }
      await new Promise((r) => setTimeout(r, 5));
    }
  });
  for (let i = 0; i < 600 && !(await page.evaluate(() => window.burstrunStats.phase)); ++i) await sleep(50);
  const playFrom = await page.evaluate(() => window.burstrunStats.frames);
  await sleep(3000);  // the first seconds of play: shaders, clips and sounds first used
  // The splash, the switch to the game scene and the first frames of play
  // (the frame list still holds every interval since the first frame).
  const startUp = await page.evaluate((n) => ({
    frame: Math.max(...window.burstrunStats.frameMs.slice(0, n)),
    work: Math.max(...window.burstrunStats.cpuMs.slice(0, n)),
  }), playFrom + 30);
  const from = await page.evaluate(() => window.burstrunStats.frames);
  while ((await page.evaluate(() => window.burstrunStats.frames)) < from + frames) await sleep(200);
  const sample = await page.evaluate((n) => {
    const s = window.burstrunStats;
    return {
      frameMs: s.frameMs.slice(-n),
      cpuMs: s.cpuMs.slice(-n),
      heap: HEAP8.buffer.byteLength,
      sceneScales: s.sceneScales.slice(-n),
      phase: s.phase,
      stage: localStorage.getItem("pref:stage"),
    };
  }, frames);
  const median = percentile(sample.frameMs, 0.5), p99 = percentile(sample.frameMs, 0.99);
  console.log(
    `${width}x${height} stage ${sample.stage}: ${sample.frameMs.length} frames: interval median ${median.toFixed(2)} ms ` +
      `(${(1000 / median).toFixed(1)} fps), p99 ${p99.toFixed(2)} ms (${(1000 / p99).toFixed(1)} fps); ` +
      `main thread per frame median ${percentile(sample.cpuMs, 0.5).toFixed(2)} ms, p99 ${percentile(sample.cpuMs, 0.99).toFixed(2)} ms; ` +
      `first frame ${(start.firstFrame - start.loadEnd).toFixed(0)} ms after the load event; ` +
      `from the splash to 30 frames into play: longest frame ${startUp.frame.toFixed(1)} ms, ` +
      `longest main-thread work ${startUp.work.toFixed(1)} ms; wasm heap ${(sample.heap / 1048576).toFixed(0)} MiB; ` +
      `3D view's side (a part of the canvas's): median ${percentile(sample.sceneScales, 0.5).toFixed(2)}, ` +
      `from ${Math.min(...sample.sceneScales).toFixed(2)} to ${Math.max(...sample.sceneScales).toFixed(2)}`,
  );
  await chromium.close();
}
await server.close();
