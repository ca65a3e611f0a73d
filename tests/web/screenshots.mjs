// Pictures of the page at a few screen shapes, for looking at: a phone at its
// own density, the desktop window's portrait size, a wide desktop window
// (the game letterboxed in a 9:16 column). The autopilot plays, so the
// later shot shows a run.
//
//   node screenshots.mjs SITE_DIR OUT_DIR
import fs from "node:fs";
import path from "node:path";
import {launchChromium} from "./chromium.mjs";
import {servePage} from "./serve.mjs";

const [site = "build-web/site", out = "shots"] = process.argv.slice(2);
fs.mkdirSync(out, {recursive: true});
const shapes = [
  {name: "phone-390x844-dpr3", width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  {name: "portrait-540x960", width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true},
  {name: "desktop-1280x720", width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false},
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await servePage(site);
const chromium = await launchChromium();
for (const {name, ...viewport} of shapes) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(server.url + "?bot=1&seed=7", {waitUntil: "load"});
  await sleep(1000);
  await page.screenshot({path: path.join(out, `${name}-splash.png`)});
  for (let i = 0; i < 400 && !(await page.evaluate(() => window.burstrunStats.phase)); ++i) await sleep(50);
  await sleep(1500);
  await page.screenshot({path: path.join(out, `${name}-start.png`)});
  await sleep(5000);
  await page.screenshot({path: path.join(out, `${name}-play.png`)});
  console.log(`${name}: ${path.join(out, name)}-{splash,start,play}.png`);
  await context.close();
}
await chromium.close();
await server.close();
