// What the browser test and the benchmark page share: a static server for build-web/bin on
// this machine only, and Debian's Chromium started headless through playwright-core with a
// fresh profile.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
// SKIRMORA_WEB_BIN serves another build's page instead (to compare two builds' figures).
export const buildDir = path.resolve(process.env.SKIRMORA_WEB_BIN || path.join(root, "build-web", "bin"));

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

// Serves `dir` on 127.0.0.1 (a free port); resolves to { url, close }.
export function serve(dir = buildDir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "skirmora.html" : name);
    // Only files inside the served folder.
    if (!file.startsWith(dir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

export function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  return "";
}

// A headless Chromium with a fresh profile. WebGL 2 comes from the software renderer
// (SwiftShader through ANGLE): no GPU is used or needed. The GPU process stays on (no
// --disable-gpu), so it composites the page with SwiftShader too: with --disable-gpu the
// compositor is the software one, which reads the canvas back every frame and holds the page's
// next frame until the GL has drawn the last (the battle of 150 a side ran a sixth to a
// quarter slower so). SKIRMORA_GL_FLAGS replaces these flags. Resolves to { context, close }.
export async function launch(options = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("chromium is not installed (apt-get install chromium)");
  const profile = mkdtempSync(path.join(os.tmpdir(), "skirmora-chromium-"));
  const extra = (process.env.SKIRMORA_CHROMIUM_FLAGS || "").split(" ").filter(Boolean);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    chromiumSandbox: process.getuid ? process.getuid() !== 0 : true,
    args: [
      ...(process.env.SKIRMORA_GL_FLAGS !== undefined ? process.env.SKIRMORA_GL_FLAGS.split(" ").filter(Boolean)
        : ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]),
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--autoplay-policy=no-user-gesture-required",
      ...extra,
    ],
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
