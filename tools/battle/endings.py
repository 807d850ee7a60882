#!/usr/bin/env python3
"""Checks that battles end: generated profiling battles over many seeds (by default 200 seeds of
--profile --percent 0.5 --sides 5) and every army file under content/Armies, each played by
skirmora-sim to its game over within the battle's time limit. A battle that reaches the limit
without a result is listed with its command line; the exit code is then 1.

A battle in which no unit loses health for 60 s ends in a draw (the battle controller's
stalemate rule), so a battle of units that can never reach each other still ends.

Run from the repository root after building:  tools/battle/endings.py -j 6 [--seeds 200]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import subprocess
import sys


def play(sim, content, args):
    env = dict(os.environ, SKIRMORA_CONTENT=content)
    out = subprocess.run([sim] + args, capture_output=True, text=True, env=env)
    if out.returncode != 0:
        return args, None, out.stderr.strip()
    return args, json.loads(out.stdout.strip().splitlines()[-1]), ""


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--sim", default=os.path.join("build", "bin", "skirmora-sim"))
    p.add_argument("--content", default=os.environ.get("SKIRMORA_CONTENT", "content"))
    p.add_argument("--seeds", type=int, default=200, help="profiling battles, seeds 1..N")
    p.add_argument("--percent", default="0.5")
    p.add_argument("--sides", default="5")
    p.add_argument("--max-seconds", default="300")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()

    runs = [["--profile", "--percent", a.percent, "--sides", a.sides, "--seed", str(s)]
            for s in range(1, a.seeds + 1)]
    for f in sorted(glob.glob(os.path.join(a.content, "Armies", "*.json"))):
        if os.path.basename(f) != "Level_Manager.json":
            runs.append(["--army", f])
    runs = [r + ["--max-seconds", a.max_seconds] for r in runs]

    unfinished, failed, results = [], [], {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for done, (args, rec, err) in enumerate(pool.map(lambda r: play(a.sim, a.content, r), runs), 1):
            if rec is None:
                failed.append((args, err))
            elif rec["result"] == "None":
                unfinished.append(args)
            else:
                results[rec["result"]] = results.get(rec["result"], 0) + 1
            if done % 20 == 0 or done == len(runs):
                print("%d/%d battles" % (done, len(runs)), file=sys.stderr)
    print(json.dumps({"battles": len(runs), "results": results, "unfinished": len(unfinished),
                      "failed": len(failed)}))
    for args in unfinished:
        print("no result: skirmora-sim " + " ".join(args))
    for args, err in failed:
        print("failed: skirmora-sim %s: %s" % (" ".join(args), err))
    return 1 if unfinished or failed else 0


if __name__ == "__main__":
    sys.exit(main())
