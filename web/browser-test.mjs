// The browser test: the served build in headless Chromium on a phone-sized screen. It waits for
// the game to start on its main menu, taps into a battle, saves screenshots (portrait and
// landscape) into build-web/screens/, reloads and checks that the saved state survived, and
// that the browser's back gesture reaches the game. Prints "N passed, N failed"; exit 1 on a
// failure.
//   node web/browser-test.mjs            (scripts/test --web runs it after scripts/web)
import { mkdirSync } from "node:fs";
import path from "node:path";

import { buildDir, launch, root, serve } from "./browser.mjs";
import { check, finish } from "./checks.mjs";

const screens = path.join(root, "build-web", "screens");
const startTimeout = 90000;
// Console lines of the game, in order, so a check can wait for one.
function collect(page, all) {
  const lines = [];
  const add = (text) => {
    lines.push(text);
    all.push(text);
  };
  page.on("console", (m) => add(m.text()));
  page.on("pageerror", (e) => add("page error: " + e.message));
  return lines;
}

async function waitForLine(lines, pattern, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > end) return null;
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function started(page) {
  try {
    await page.waitForFunction(() => window.skirmoraStarted === true, null, { timeout: startTimeout });
    return true;
  } catch {
    return false;
  }
}

// Waits until the game has shown `count` more frames: a loaded machine takes a while for the
// first ones, and a picture taken before them is black.
async function frames(page, count) {
  const now = await page.evaluate(() => Module.framesShown | 0);
  await page.waitForFunction((n) => (Module.framesShown | 0) >= n, now + count, { timeout: startTimeout });
}

// Saves a screenshot and measures it in the page: the share of nearly black pixels (a scene
// that failed to draw is black) and whether it is more than one flat colour.
async function screenshot(page, name) {
  const file = path.join(screens, name);
  const png = await page.screenshot({ path: file });
  const look = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let dark = 0, min = 255, max = 0;
    for (let i = 0; i < px.length; i += 4) {
      const v = Math.max(px[i], px[i + 1], px[i + 2]);
      if (v < 16) ++dark;
      min = Math.min(min, v);
      max = Math.max(max, v);
    }
    return { darkShare: dark / (px.length / 4), range: max - min };
  }, png.toString("base64"));
  return { file, ...look, drawn: look.darkShare < 0.2 && look.range > 60,
           detail: `${file}, ${(100 * look.darkShare).toFixed(1)}% black` };
}

async function canvasMatchesScreen(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    const dpr = window.devicePixelRatio;
    return { ok: Math.abs(c.width - Math.round(r.width * dpr)) <= 1 && Math.abs(c.height - Math.round(r.height * dpr)) <= 1,
             detail: `${c.width}x${c.height} for ${r.width}x${r.height} CSS px at ${dpr}x` };
  });
}

async function main() {
  mkdirSync(screens, { recursive: true });
  const server = await serve(buildDir);
  const browser = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                                 hasTouch: true });
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const all = [];
    const lines = collect(page, all);
    await page.goto(server.url);
    if (!check(await started(page), "the game starts in the page", lines.slice(-3).join(" | "))) return;
    check(await waitForLine(lines, /battles watched so far: 0/), "a fresh profile starts with no saved battles");
    await frames(page, 30);  // the menu's duel under way
    const menu = await screenshot(page, "menu-portrait.png");
    check(menu.drawn, "the main menu is drawn", menu.detail);
    const fit = await canvasMatchesScreen(page);
    check(fit.ok, "the canvas is drawn in device pixels, portrait", fit.detail);

    await page.touchscreen.tap(195, 500);
    check(await waitForLine(lines, /battle 1 dealt/), "a tap on the menu deals a battle");
    await frames(page, 20);
    const battle = await screenshot(page, "battle-portrait.png");
    check(battle.drawn, "the battle is drawn", battle.detail);
    const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("skirmora:"))
                                                 .map((k) => localStorage.getItem(k)).join(""));
    check(/"Skirmora\.BattlesWatched":1/.test(stored), "the battle is saved at once", stored);

    await page.setViewportSize({ width: 844, height: 390 });
    await frames(page, 5);
    const turned = await canvasMatchesScreen(page);
    check(turned.ok, "the canvas follows the screen into landscape", turned.detail);
    const landscape = await screenshot(page, "battle-landscape.png");
    check(landscape.drawn, "the battle is drawn in landscape", landscape.detail);

    lines.length = 0;
    await page.reload();
    check(await started(page), "the game starts again after a reload");
    check(await waitForLine(lines, /battles watched so far: 1/), "the saved battle survived the reload",
          lines.find((l) => /battles watched/.test(l)) || "no line");

    // The browser's back, on the menu, is the game's back key: the menu closes the game.
    await frames(page, 5);
    await page.evaluate(() => history.back());
    let closed = false;
    try {
      await page.waitForFunction(() => /has closed/.test(document.getElementById("status").textContent), null,
                                 { timeout: 10000 });
      closed = true;
    } catch {
      closed = false;
    }
    check(closed, "the browser's back reaches the game as its back key");
    const errors = all.filter((l) => /page error|Aborted|RuntimeError/.test(l));
    check(errors.length === 0, "no script errors", errors.join(" | "));
  } finally {
    await browser.close();
    server.close();
  }
}

try {
  await main();
} catch (e) {
  check(false, "the browser test ran", e.message);
}
finish("web: ");
