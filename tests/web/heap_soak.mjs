// The wasm heap over a long autopilot run in headless Chromium: the
// allocator's bytes in use, sampled as the stages go by, its peak, and how
// much it still grew after the first sample (a leak shows there).
//
//   taskset -c 10,11 node heap_soak.mjs SITE_DIR [--minutes 10] [--size 540x960] [--every 15]
import {launchChromium} from "./chromium.mjs";
import {servePage} from "./serve.mjs";

const args = process.argv.slice(2);
const site = args[0] || "build-web/site";
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const minutes = Number(option("--minutes", "10"));
const every = Number(option("--every", "15"));
const [width, height] = option("--size", "540x960").split("x").map(Number);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const mib = (bytes) => (bytes / 1048576).toFixed(2);

const server = await servePage(site);
const chromium = await launchChromium();
const page = await chromium.browser.newPage();
await page.setViewport({width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
// Anything that ends the page early is said, not left as a puzzle.
page.on("error", (e) => console.log(`page crashed: ${e.message}`));
page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
page.on("framenavigated", (f) => { if (f === page.mainFrame()) console.log(`page went to ${f.url()}`); });
await page.goto(server.url + "?bot=1", {waitUntil: "load"});

// The autopilot plays the run but cannot close an ad card: tap its close
// button (the window's top-right corner) as a player would, once it shows.
const closeX = width - (40 + 65) * (width / 1080), closeY = (40 + 65) * (width / 1080);
const tapCloseWhileCovered = async (ms) => {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await sleep(1000);
    if (await page.evaluate(() => window.burstrunStats && window.burstrunStats.covered)) {
      await page.touchscreen.tap(closeX, closeY);
    }
  }
};

const samples = [];
const end = Date.now() + minutes * 60000;
while (Date.now() < end) {
  await tapCloseWhileCovered(every * 1000);
  const s = await page.evaluate(() => ({
    frames: window.burstrunStats ? window.burstrunStats.frames : 0,
    inUse: window.burstrunStats ? window.burstrunStats.heapInUse : 0,
    peak: window.burstrunStats ? window.burstrunStats.heapPeak : 0,
    memory: typeof HEAP8 !== "undefined" ? HEAP8.buffer.byteLength : 0,
    stage: Number(localStorage.getItem("pref:stage") || "1"),
  }));
  samples.push(s);
  console.log(`${((samples.length * every) / 60).toFixed(2)} min: stage ${s.stage}, frames ${s.frames}, ` +
              `in use ${mib(s.inUse)} MiB, peak ${mib(s.peak)} MiB, wasm memory ${mib(s.memory)} MiB`);
}
const last = samples[samples.length - 1];
// The first sample (the early stages go by in seconds) against the end.
const first = samples[0];
console.log(`heap peak ${mib(last.peak)} MiB over ${minutes} min (stage ${last.stage}); ` +
            `${mib(first.peak)} MiB at the first sample (stage ${first.stage}), grown ${mib(last.peak - first.peak)} MiB since; ` +
            `wasm memory ${mib(last.memory)} MiB`);
await chromium.close();
await server.close();
