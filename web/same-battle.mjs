// One battle natively and in WebAssembly: skirmora-sim from the browser build (node, with the
// content built in) and from a native build play the same army files from the same seeds, and
// their state hashes must agree after every frame. A difference names the first frame where the
// two builds part. Prints "N passed, N failed"; exit 1 on a failure. Without a native build it
// says so and passes.
//   node web/same-battle.mjs            (scripts/test-web runs it)
// SKIRMORA_NATIVE_BIN names the folder of the native skirmora-sim (default: the first of
// build-test/bin and build/bin that has it), SKIRMORA_WEB_TOOLS the browser build's (build-web/tools).
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { check, finish } from "./checks.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

// Army files by position, and a generated battle through the army manager's grid.
const battles = [
  { army: "Armies/Mixed20v20.json", seed: 7 },
  { army: "Armies/ArchersAndKnights.json", seed: 3 },
  { army: "Armies/FireDragonRaid.json", seed: 11 },
  { profile: ["--profile", "--percent", "0.5", "--sides", "5"], seed: 3 },
];

// "frame hash" lines and the result line of one run.
function run(command, args) {
  const r = spawnSync(command, args, { cwd: root, encoding: "utf8", maxBuffer: 1 << 28 });
  const lines = (r.stdout || "").split("\n");
  return {
    code: r.status,
    error: (r.stderr || "").trim().split("\n").slice(-2).join(" | "),
    frames: lines.filter((l) => /^\d+ [0-9a-f]{16}$/.test(l)),
    result: lines.find((l) => l.startsWith("{")) || "",
  };
}

const dirs = process.env.SKIRMORA_NATIVE_BIN ? [process.env.SKIRMORA_NATIVE_BIN]
  : [path.join(root, "build-test", "bin"), path.join(root, "build", "bin")];
const nativeDir = dirs.find((d) => existsSync(path.join(d, "skirmora-sim")));
const wasmSim = path.join(process.env.SKIRMORA_WEB_TOOLS || path.join(root, "build-web", "tools"), "skirmora-sim.js");
if (!nativeDir) {
  console.log("no native skirmora-sim (build-test/bin or build/bin): nothing to compare with");
} else if (check(existsSync(wasmSim), "the browser build has skirmora-sim for node", wasmSim)) {
  for (const b of battles) {
    const flags = ["--seed", String(b.seed), "--frame-hashes", "-"];
    const own = (content) => (b.army ? ["--army", content + b.army] : b.profile);
    const native = run(path.join(nativeDir, "skirmora-sim"), [...own("content/"), ...flags]);
    // Emscripten 3.1.6 reads its .wasm through node's fs, not through fetch.
    const wasm = run(process.execPath, ["--no-experimental-fetch", wasmSim, ...own("/content/"), ...flags]);
    const what = `${b.army || "profiling battle"} seed ${b.seed}`;
    if (!check(native.code === 0 && wasm.code === 0 && native.frames.length > 0,
               `${what}: both builds play it`, `native ${native.code} ${native.error}; wasm ${wasm.code} ${wasm.error}`))
      continue;
    let first = 0;
    while (first < native.frames.length && native.frames[first] === wasm.frames[first]) ++first;
    const same = first === native.frames.length && first === wasm.frames.length;
    check(same, `${what}: the same state after each of ${native.frames.length} frames`,
          same ? "" : `first differs at frame ${first + 1}: native "${native.frames[first]}", wasm "${wasm.frames[first]}"`);
    const hash = (r) => (r.result.match(/"state_hash": "(\w+)"/) || [])[1];
    if (same) console.log(`     end state ${hash(native)} on both`);
  }
}
finish();
