// The benchmark page in headless Chromium with the software GL: the battle of 150 a side at
// 1280 x 720, its frames a second as the page prints them, and the download the page needs
// (js, wasm and data, compressed as a web server would send them). One JSON line each.
//   node web/bench.mjs [SECONDS] [UNITS_PER_SIDE]      (after scripts/web)
import { readFileSync } from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { buildDir, launch, serve } from "./browser.mjs";

const seconds = Number(process.argv[2] || 20);
const units = Number(process.argv[3] || 150);

let raw = 0, gzip = 0, brotli = 0;
for (const ext of ["js", "wasm", "data"]) {
  const body = readFileSync(path.join(buildDir, "skirmora." + ext));
  raw += body.length;
  gzip += zlib.gzipSync(body, { level: 9 }).length;
  brotli += zlib.brotliCompressSync(body).length;
}
const mb = (n) => Math.round(n / 1048576 * 100) / 100;
console.log(JSON.stringify({ bench: "web_download", raw_mb: mb(raw), gzip_mb: mb(gzip), brotli_mb: mb(brotli) }));

const server = await serve(buildDir);
const browser = await launch({ viewport: { width: Number(process.env.BENCH_W || 1280), height: Number(process.env.BENCH_H || 720) }, deviceScaleFactor: 1 });
let result = null;
try {
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const line = new Promise((resolve) => {
    page.on("console", (m) => {
      if (m.text().startsWith('{"bench"')) resolve(m.text());
    });
  });
  await page.goto(`${server.url}bench.html?bench=${seconds}&units=${units}`);
  result = await Promise.race([line, new Promise((r) => setTimeout(() => r(null), (seconds + 120) * 1000))]);
} finally {
  await browser.close();
  server.close();
}
if (!result) {
  console.error("bench: the page printed no figures");
  process.exit(1);
}
console.log(result);
