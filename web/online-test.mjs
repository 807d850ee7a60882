// The browser's online play: the served build in headless Chromium against a real
// skirmora-server on loopback (over WebSocket), with the native game, headless and scripted, as
// the opponent (over TCP and UDP). The page is driven by taps on the game's own buttons (the
// game tells where they are); each side places its own troops, and both play the battle of the
// room's seed to its end, in WebAssembly and natively. Prints "N passed, N failed";
// exit 1 on a failure. Without a native build it says so and passes.
//   node web/online-test.mjs            (scripts/test-web runs it after web/browser-test.mjs)
// SKIRMORA_NATIVE_BIN names the folder of skirmora-server and skirmora (default: the first of
// build-test/bin and build/bin that has both).
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { buildDir, launch, root, serve } from "./browser.mjs";
import { check, finish } from "./checks.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function nativeBin() {
  const dirs = process.env.SKIRMORA_NATIVE_BIN ? [process.env.SKIRMORA_NATIVE_BIN]
    : [path.join(root, "build-test", "bin"), path.join(root, "build", "bin")];
  return dirs.find((d) => existsSync(path.join(d, "skirmora-server")) && existsSync(path.join(d, "skirmora")));
}

// The native opponent's script: a first start, the lobby's search, two troops on its own grid,
// start, and the battle to its end.
const opponentScript = `wait-for accept_Btn 5
wait 0.1
wait-gone loadingShow_Overlay 5
tap accept_Btn
wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10
wait 0.1
wait-gone loadingShow_Overlay 5
wait 0.1
tap playMultiplayer_Btn
wait-for ready_Btn 10
wait 0.4
tap ready_Btn
wait-for startGame_Btn 3000
wait 0.5
tap kind_Boxer
tap PlayerPanel/BackTop
tap "PlayerPanel/BackTop/Button Column 7 Row 1"
tap "PlayerPanel/BackTop/Button Column 6 Row 2"
tap closeToggles_Btn
tap startGame_Btn
wait-for pause_Btn 3000
wait-for GameOver_Gui/Panel/restart_Btn 3000
`;

// A program with its output gathered; `lines` grows as it prints.
function start(bin, args) {
  const child = spawn(bin, args, { stdio: ["ignore", "pipe", "pipe"] });
  const out = { child, text: "", lines: [] };
  const take = (chunk) => {
    out.text += chunk;
    const parts = out.text.split("\n");
    out.text = parts.pop();
    out.lines.push(...parts);
  };
  child.stdout.setEncoding("utf8").on("data", take);
  child.stderr.setEncoding("utf8").on("data", take);
  out.exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  return out;
}

async function waitFor(lines, pattern, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}

// Where a finger reaches the game's shown element `name`, in the page's CSS pixels, or
// { error } saying why none does.
function locate(page, name) {
  return page.evaluate((n) => {
    Module.ccall("skirmora_web_locate", null, ["string"], [n]);
    const l = Module.skirmoraLocated;
    if (l.error) return l;
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { x: r.left + (l.x * r.width) / c.width, y: r.top + (l.y * r.height) / c.height };
  }, name);
}

// A tap on a shown button of the game, as a finger on the canvas: waits (up to `timeout`) until
// the game says a finger there reaches it. Resolves to null, or why it could not.
async function tap(page, name, timeout = 15000, press = true) {
  const end = Date.now() + timeout;
  for (;;) {
    const at = await locate(page, name);
    if (!at.error) {
      if (!press) return null;
      await page.touchscreen.tap(at.x, at.y);
      await sleep(400);  // the press's own animation, as a player's next tap would wait
      return null;
    }
    if (Date.now() > end) return `${name}: ${at.error}`;
    await sleep(150);
  }
}

// A tap on a button that goes away when it is taken (a notice's accept, a screen's way out).
// On a first start the loading overlay can come up over the button in the very frame it was
// found, and takes the tap: a player taps again once it is gone, and so does this.
async function tapAway(page, name, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const why = await tap(page, name, Math.max(0, end - Date.now()));
    if (why) return why;
    for (;;) {
      const at = await locate(page, name);
      if (at.error && /no shown object/.test(at.error)) return null;
      if (!at.error) break;  // reachable again: the tap went to what covered it
      if (Date.now() > end) return `${name}: still there after the tap (${at.error})`;
      await sleep(150);
    }
    if (Date.now() > end) return `${name}: still there after the tap`;
  }
}

async function main() {
  const bin = nativeBin();
  if (!bin) {
    console.log("skip the online check: no native build with skirmora-server and skirmora (build/bin)");
    return;
  }
  const server = start(path.join(bin, "skirmora-server"), ["--tcp-port", "0", "--udp-port", "0", "--ws-port", "0",
                                                           "--setup-seconds", "60", "--log-level", "info"]);
  const listening = await waitFor(server.lines, /^listening tcp=\d+ udp=\d+ ws=\d+/, 10000);
  if (!check(listening, "the game server starts on loopback", server.lines.slice(-3).join(" | "))) {
    server.child.kill("SIGKILL");
    return;
  }
  const [tcp, udp, ws] = listening.match(/\d+/g);
  const web = await serve(buildDir);
  const browser = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                                 hasTouch: true });
  let opponent = null;
  const scratch = mkdtempSync(path.join(os.tmpdir(), "skirmora-online-web-"));
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push("page error: " + e.message));
    await page.goto(`${web.url}?game&server=127.0.0.1:${tcp}:${udp}:${ws}`);
    await page.waitForFunction(() => window.skirmoraStarted === true, null, { timeout: 90000 });
    // A first start: the terms, then the main menu's online button and the lobby's search.
    let why = (await tapAway(page, "accept_Btn")) || (await tapAway(page, "playMultiplayer_Btn")) ||
              (await tap(page, "ready_Btn"));
    if (!check(!why, "the page reaches the lobby and searches", why || "")) return;
    // The opponent: the native game on TCP and UDP.
    const script = path.join(scratch, "opponent.txt");
    writeFileSync(script, opponentScript);
    opponent = start(path.join(bin, "skirmora"), ["--fresh", "--script", script, "--server",
                                                  `127.0.0.1:${tcp}:${udp}:${ws}`]);
    const paired = await waitFor(server.lines, /set-up started/, 30000);
    check(paired, "the page and the native client are paired in one room", server.lines.slice(-3).join(" | "));
    // Two troops on one quad of the page's grid, then start.
    why = (await tap(page, "startGame_Btn", 30000, false)) || (await tap(page, "kind_Boxer")) || (await tap(page, "PlayerPanel/FrontTop")) ||
          (await tap(page, "PlayerPanel/FrontTop/Button Column 7 Row 0")) ||
          (await tap(page, "PlayerPanel/FrontTop/Button Column 7 Row 1")) || (await tap(page, "closeToggles_Btn")) ||
          (await tap(page, "startGame_Btn"));
    check(!why, "the page places its troops and presses start", why || "");
    const code = await Promise.race([opponent.exited, sleep(240000).then(() => "timeout")]);
    const report = opponent.lines.find((l) => /online battle: /.test(l)) || "";
    check(code === 0 && report, "the native game plays its battle to its end", report || opponent.lines.slice(-3).join(" | "));
    const ours = await waitFor(lines, /Online battle: \w+ seed \d+ hash \d+/, 240000);
    if (check(ours, "the page plays the online battle to its end", lines.slice(-3).join(" | ")) && report) {
      // Compared as text: the numbers are 64-bit.
      const [, result, seed, hash] = ours.match(/Online battle: (\w+) seed (\d+) hash (\d+)/);
      const [, theirResult, theirSeed, theirHash] = report.match(/online battle: (\w+) seed (\d+) side \w+ hash (\d+)/);
      check(seed === theirSeed, "both play the room's seed", `${seed} / ${theirSeed}`);
      // One battle on both: the page's WebAssembly and the native game step the same bits
      // from the same seed and armies, so their end states hash alike.
      check(hash === theirHash, "both end in the same state",
            `page ${result} hash ${hash}, native ${theirResult} hash ${theirHash}`);
    }
    const errors = lines.filter((l) => /page error|Aborted|RuntimeError/.test(l));
    check(errors.length === 0, "no script errors", errors.join(" | "));
  } finally {
    if (opponent) opponent.child.kill("SIGKILL");
    rmSync(scratch, { recursive: true, force: true });
    server.child.kill("SIGTERM");
    await browser.close();
    web.close();
  }
}

main()
  .catch((e) => {
    check(false, "the check runs to its end", e && e.stack ? e.stack : String(e));
  })
  .finally(() => {
    finish();
  });
