// The browser test: the served build in headless Chromium on a phone-sized screen. It waits for
// the game to start on its main menu, taps into a battle, saves screenshots (portrait and
// landscape) into build-web/screens/, reloads and checks that the saved state survived in
// IndexedDB, and that the browser's back gesture reaches the game; then, on a second origin,
// how the saved state starts from what localStorage holds, and without IndexedDB. Prints
// "N passed, N failed"; exit 1 on a failure.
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

// The page's saved state: the IndexedDB store holding "Skirmora.BattlesWatched" (`path` its
// name, `store` its keys) and the names of the game's keys in localStorage.
async function savedTexts(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const local = Object.keys(localStorage).filter((k) => k.startsWith("skirmora"));
    const open = indexedDB.open("skirmora", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("prefs");
    open.onerror = () => resolve({ error: String(open.error), local, store: {} });
    open.onsuccess = () => {
      const db = open.result;
      const out = { local, store: {} };
      const cursor = db.transaction("prefs").objectStore("prefs").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(out);
          return;
        }
        if (/BattlesWatched/.test(c.value)) {
          out.path = c.key.slice("skirmora:".length);
          out.store = JSON.parse(c.value);
        }
        c.continue();
      };
    };
  }));
}

// Waits a little for the saved state to satisfy `test` (a save lands in IndexedDB a moment
// after the game queues it).
async function landed(page, test) {
  let texts;
  for (let i = 0; i < 50; ++i) {
    texts = await savedTexts(page);
    if (test(texts)) return { ok: true, texts };
    await new Promise((r) => setTimeout(r, 100));
  }
  return { ok: false, texts };
}

// Sets the saved state of the page's origin (the page must not be the game): `idb` the
// IndexedDB store, `kept` the localStorage store (the older game's, or a start's without
// IndexedDB), `pending` a save's copy in localStorage whose IndexedDB write did not land.
async function seed(page, path, { idb, kept, pending }) {
  await page.evaluate(({ path, idb, kept, pending }) => new Promise((resolve, reject) => {
    for (const k of Object.keys(localStorage)) if (k.startsWith("skirmora")) localStorage.removeItem(k);
    if (kept) localStorage.setItem("skirmora:" + path, JSON.stringify(kept));
    if (pending) localStorage.setItem("skirmora-pending:" + path, JSON.stringify(pending));
    const open = indexedDB.open("skirmora", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("prefs");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction("prefs", "readwrite");
      tx.objectStore("prefs").clear();
      if (idb) tx.objectStore("prefs").put(JSON.stringify(idb), "skirmora:" + path);
      tx.oncomplete = () => {
        db.close();
        resolve();
      };
      tx.onabort = () => reject(tx.error);
    };
  }), { path, idb, kept, pending });
}

const same = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());

// What the game starts with, on another origin (a second server) so the main run's state is
// left alone: localStorage's stores are brought into IndexedDB, and without IndexedDB the game
// saves in localStorage and says so.
async function startStates(context, path, all) {
  const server = await serve(buildDir);
  const page = await context.newPage();
  const lines = collect(page, all);
  const blank = server.url + "blank";  // a page of the origin that is not the game
  await page.route(blank, (r) => r.fulfill({ contentType: "text/html", body: "<!doctype html><title>blank</title>" }));
  const cases = [
    { what: "an older game's localStorage store is moved into IndexedDB",
      kept: { "Skirmora.BattlesWatched": 5 }, watched: 5, after: { "Skirmora.BattlesWatched": 5 } },
    { what: "a localStorage store is laid key by key over IndexedDB's",
      idb: { "Skirmora.BattlesWatched": 5, "Test.Kept": "k" }, kept: { "Skirmora.BattlesWatched": 6, "Test.Moved": "m" },
      watched: 6, after: { "Skirmora.BattlesWatched": 6, "Test.Kept": "k", "Test.Moved": "m" } },
    { what: "a save whose IndexedDB write had not landed is stored at the next start",
      idb: { "Skirmora.BattlesWatched": 6, "Test.Gone": "g" }, pending: { "Skirmora.BattlesWatched": 7 },
      watched: 7, after: { "Skirmora.BattlesWatched": 7 } },
  ];
  try {
    for (const c of cases) {
      await page.goto(blank);
      await seed(page, path, c);
      lines.length = 0;
      await page.goto(server.url);
      const seen = (await started(page)) && (await waitForLine(lines, new RegExp(`battles watched so far: ${c.watched}\\b`)));
      await page.goto(blank);
      const t = await savedTexts(page);
      check(seen && same(t.store, c.after) && !t.local.length, c.what,
            `${lines.find((l) => /battles watched/.test(l)) || "no count"}; IndexedDB ${JSON.stringify(t.store)}, ` +
            `localStorage [${t.local}]`);
    }

    // IndexedDB refused (as a private window or a locked-down browser may): the game says so,
    // saves in localStorage and finds the save there after a reload.
    await seed(page, path, { kept: { "Skirmora.BattlesWatched": 2 } });
    lines.length = 0;
    await page.goto(server.url + "?test-no-indexeddb");
    const warned = (await started(page)) && (await waitForLine(lines, /IndexedDB cannot be used.*localStorage instead/));
    check(warned && (await waitForLine(lines, /battles watched so far: 2\b/)),
          "without IndexedDB the console says so and the game starts from localStorage", warned || "no warning");
    await frames(page, 10);
    await page.touchscreen.tap(195, 500);
    await waitForLine(lines, /battle 1 dealt/);
    lines.length = 0;
    await page.reload();
    check((await started(page)) && (await waitForLine(lines, /battles watched so far: 3\b/)),
          "without IndexedDB a save survives a reload", lines.find((l) => /battles watched/.test(l)) || "no count");
  } finally {
    await page.close();
    server.close();
  }
}

async function main() {
  mkdirSync(screens, { recursive: true });
  const server = await serve(buildDir);
  const browser = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                                 hasTouch: true });
  // ?test-no-indexeddb: the page's IndexedDB refuses to open, as a private window's may.
  await browser.context.addInitScript(() => {
    if (!/test-no-indexeddb/.test(location.search)) return;
    Object.defineProperty(window, "indexedDB", {
      value: { open() { throw new DOMException("refused by the browser test", "SecurityError"); } },
    });
  });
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
    const saved = await landed(page, (t) => t.store["Skirmora.BattlesWatched"] === 1 && !t.local.length);
    check(saved.ok, "the battle is saved in IndexedDB at once, its copy in localStorage gone once it landed",
          JSON.stringify(saved.texts));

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
    if (saved.ok) await startStates(browser.context, saved.texts.path, all);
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
