// Debian's Chromium, headless, for the test and the measurements: a fresh
// profile each time, nothing reaching for the network on its own, software
// WebGL (SwiftShader) where there is no GPU.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

// `profile`: a profile folder to keep (a second launch on it is the same
// browser started again); otherwise a fresh one, removed at close.
export async function launchChromium(extraArgs = [], profile = "") {
  const keep = profile !== "";
  if (!keep) profile = fs.mkdtempSync(path.join(os.tmpdir(), "burstrun-chromium-"));
  const args = [
    `--user-data-dir=${profile}`,
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
    "--mute-audio",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    // A page in a background tab must keep its timers for the tests that
    // look at it; the game itself stops on the visibility change.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    ...extraArgs,
    ...(process.env.BURSTRUN_CHROMIUM_ARGS ? process.env.BURSTRUN_CHROMIUM_ARGS.split(" ") : []),
  ];
  // The sandbox needs an unprivileged user; root has none to drop to.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close();
    if (!keep) fs.rmSync(profile, {recursive: true, force: true});
  };
  // As the system ends a browser: at once, nothing saved on the way out.
  const kill = async () => {
    const child = browser.process();
    const gone = new Promise((r) => child.once("exit", r));
    child.kill("SIGKILL");
    await gone;
  };
  return {browser, close, kill};
}
