// The page in headless Chromium (Debian's, driven by puppeteer-core, served
// from 127.0.0.1): it looks as the desktop does, touch plays, a level is
// won by taps, the progress survives a reload, and a hidden tab pauses
// (sound included).
// Software GL (SwiftShader) draws slowly here, so nothing is timed: the
// game's clock follows real time and the tests wait for outcomes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { native, removeDir, run, tempDir, webDir } from "./harness.mjs";
import { comparePictures, decodePng } from "./png.mjs";
import { openPage, startBrowser } from "./page_driver.mjs";

let browser;
before(async () => {
  browser = await startBrowser(webDir);
});
after(async () => {
  await browser?.close();
});

test("the start panel looks as the desktop's capture of it", async () => {
  const scratch = tempDir("capture");
  try {
    const size = { width: 540, height: 960 };
    const page = await openPage(browser, { ...size, deviceScaleFactor: 1 });
    await page.waitFor((s) => s.scene === "Scene1" && s.paused && s.frame >= 60, 60000);
    const shot = decodePng(await page.canvasScreenshot());

    const file = join(scratch, "desktop.png");
    const r = run(native, ["--headless", "--window", `${size.width}x${size.height}`, "--frames", "60",
      "--capture", file, "--data-dir", join(scratch, "data")]);
    assert.equal(r.code, 0, r.stderr);
    const desktop = decodePng(readFileSync(file));
    const d = comparePictures(shot, desktop);
    assert.ok(d.meanDifference < 6 && d.offShare < 0.04,
      `the page's start panel differs from the desktop's: ${JSON.stringify(d)}`);
    await page.close();
  } finally {
    removeDir(scratch);
  }
});

test("a tap on a cup fires one shot and knocks the cup", async () => {
  const page = await openPage(browser, { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true,
    hasTouch: true });
  let s = await page.waitFor((s) => s.scene === "Scene1" && s.paused, 60000);
  assert.equal(s.width, 720, "the drawable follows the device pixel ratio");
  assert.equal(s.height, 1480);
  assert.equal(s.shots, 6);
  // The first tap starts the level and, on a cup, fires at it.
  const index = s.cups.findIndex((c) => c.reachable && !c.hit);
  assert.ok(index >= 0, "a cup in reach");
  await page.tapScreen(s.cups[index].x, s.cups[index].y);
  s = await page.waitFor((s) => !s.paused && s.shots < 6, 20000);
  assert.equal(s.shots, 5);
  await page.waitFor((s) => s.cups[index].hit, 30000);
  await page.close();
});

test("level 1 is won by taps, and after a reload the page shows level 2", async () => {
  const page = await openPage(browser, { width: 405, height: 864, deviceScaleFactor: 1, isMobile: true,
    hasTouch: true });
  let s = await page.waitFor((s) => s.scene === "Scene1" && s.paused, 60000);
  await page.tapScreen(s.width / 2, s.height / 2);
  s = await page.playByTaps(180000);
  assert.equal(s.result, 1, `level 1 ended ${JSON.stringify({ result: s.result, count: s.count, shots: s.shots })}`);
  s = await page.waitFor((s) => s.endButton, 30000);
  await page.tapScreen(s.endButton.x, s.endButton.y);
  s = await page.waitFor((s) => s.scene === "Scene2", 30000);
  assert.equal(s.level, 2);
  await page.synced();
  await page.reload();
  s = await page.waitFor((s) => s.frame > 0 && s.scene.startsWith("Scene") && s.scene !== "Scene0", 60000);
  assert.equal(s.scene, "Scene2");
  assert.equal(s.level, 2);
  await page.close();
});

test("a hidden tab stops the game and its sound, and both go on when shown", async () => {
  const page = await openPage(browser, { width: 360, height: 640, deviceScaleFactor: 1 });
  let s = await page.waitFor((s) => s.frame >= 5, 60000);
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
  await page.tapScreen(s.width / 2, s.height / 2);  // the browser lets a page sound after a touch
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
  assert.equal(await audio(), "running");
  const other = await page.newPageBeside();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
  const hidden = (await page.state()).frame;
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal((await page.state()).frame, hidden, "no frames while hidden");
  assert.equal(await audio(), "suspended");
  await page.bringToFront();
  await page.waitFor((s) => s.frame > hidden + 2, 20000);
  assert.equal(await audio(), "running");
  await other.close();
  await page.close();
});
