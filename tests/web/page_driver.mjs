// Drives the page in headless Chromium for the browser tests: Debian's
// chromium through puppeteer-core, the page served from 127.0.0.1 only.
import { createRequire } from "node:module";
import { join } from "node:path";

import { startServer } from "../../tools/web/serve.mjs";

// puppeteer-core lives in the cache scripts/web installs it into (the
// build's web-node_modules links there); ES modules do not search
// NODE_PATH, so it is loaded by path.
const modules = process.env.PF_NODE_MODULES;
if (!modules) throw new Error("PF_NODE_MODULES must name the folder that holds puppeteer-core");
const puppeteer = createRequire(import.meta.url)(join(modules, "puppeteer-core"));

const kChromium = process.env.PF_CHROMIUM || "/usr/bin/chromium";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function startBrowser(webDir) {
  const server = await startServer(webDir, 0);
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run", "--mute-audio"];
  // Chromium's sandbox refuses to start as root; only then is it turned off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: kChromium, headless: "new", args });
  browser.pfUrl = `http://127.0.0.1:${server.address().port}/`;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    server.close();
  };
  return browser;
}

// A page of its own (own storage) at `viewport`, opened and started.
export async function openPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(browser.pfUrl);
  await page.waitForFunction(() => window.pearlfall && window.pearlfall.firstFrameMs() >= 0, { timeout: 90000 });

  const driver = {
    page,
    errors,
    evaluate: (...a) => page.evaluate(...a),
    bringToFront: () => page.bringToFront(),
    newPageBeside: () => context.newPage(),
    state: () => page.evaluate(() => window.pearlfall.state()),
    synced: () => page.evaluate(() => window.pearlfall.synced()),
    firstFrameMs: () => page.evaluate(() => window.pearlfall.firstFrameMs()),
    async reload() {
      await page.reload();
      await page.waitForFunction(() => window.pearlfall && window.pearlfall.firstFrameMs() >= 0, { timeout: 90000 });
    },
    // Polls the game's state until `predicate` holds; the state then.
    async waitFor(predicate, timeoutMs) {
      const end = Date.now() + timeoutMs;
      let s;
      for (;;) {
        s = await driver.state();
        if (s && predicate(s)) return s;
        if (Date.now() > end)
          throw new Error(`timed out waiting for ${predicate} (page errors: ${errors.join("; ") || "none"}); ` +
            `last state ${JSON.stringify({ ...s, cups: undefined })}`);
        await sleep(100);
      }
    },
    // A game screen point (pixels, origin bottom-left) in CSS pixels.
    cssPoint: (x, y) =>
      page.evaluate((x, y) => {
        const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
        const scale = c.width / r.width;
        return { x: r.left + x / scale, y: r.top + (c.height - y) / scale };
      }, x, y),
    // A tap there: a finger where the page takes touch, else the mouse.
    async tapScreen(x, y) {
      const p = await driver.cssPoint(x, y);
      if (viewport.hasTouch) await page.touchscreen.tap(p.x, p.y);
      else await page.mouse.click(p.x, p.y);
    },
    async canvasScreenshot() {
      const r = await page.evaluate(() => {
        const b = document.getElementById("canvas").getBoundingClientRect();
        return { x: b.left, y: b.top, width: b.width, height: b.height };
      });
      return Buffer.from(await page.screenshot({ clip: r, type: "png" }));
    },
    // Taps cups in reach, one shot at a time, until the level is over and
    // its result stands (a lost level may still turn into a late win).
    async playByTaps(timeoutMs) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const s = await driver.state();
        if (s.levelOver) {
          if (s.result === 1) return s;
          try {
            return await driver.waitFor((t) => t.result === 1, Math.max(0, Math.min(15000, end - Date.now())));
          } catch {
            return driver.state();
          }
        }
        if (Date.now() > end) return s;
        const cup = s.cups.find((c) => c.reachable && !c.hit);
        if (cup && s.shots > 0) {
          await driver.tapScreen(cup.x, cup.y);
          try {
            await driver.waitFor((t) => t.shots < s.shots || t.levelOver, 5000);
          } catch {}
          await sleep(700);  // the shot's flight, then the cool-down
        } else {
          await sleep(200);
        }
      }
    },
    close: () => context.close(),
  };
  return driver;
}
