// The browser checks' tally: each check prints one "ok" or "FAIL" line, and the run ends with
// "N passed, N failed" and exit 1 on a failure.
let passed = 0, failed = 0;

export function check(ok, what, detail = "") {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  return ok;
}

export function finish(prefix = "") {
  console.log(`${prefix}${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
