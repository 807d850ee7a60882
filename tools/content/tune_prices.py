#!/usr/bin/env python3
"""Balance helper: plays every kind whose unit template exists against a reference kind with
the same gold (skirmora-sim --matchup) and nudges prices until each pairing is close to even.
Works on a copy of content/ and prints the suggested prices; the author copies what they keep
into army_manager.py. Usage: tools/content/tune_prices.py [reference] [gold] [rounds] [runs]"""
import json, os, shutil, subprocess, sys, tempfile

ref = sys.argv[1] if len(sys.argv) > 1 else "Sword2H"
gold = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 6
sim = os.path.join("build", "bin", "skirmora-sim")
work = tempfile.mkdtemp(prefix="skirmora-tune-")
content = os.path.join(work, "content")
shutil.copytree("content", content)
path = os.path.join(content, "Armies", "Level_Manager.json")
doc = json.load(open(path))
fields = doc["components"][0]["fields"]
kinds = [k for k in fields if isinstance(fields[k], dict) and "price" in fields[k]
         and os.path.exists(os.path.join(content, "Units", k + ".json")) and k != ref]

def play(a, b):
    env = dict(os.environ, SKIRMORA_CONTENT=content)
    out = subprocess.run([sim, "--matchup", a, b, "--gold", str(gold), "--runs", str(runs), "--max-seconds", "150"],
                         capture_output=True, text=True, env=env).stdout
    return json.loads(out.strip().splitlines()[-1])

for r in range(rounds):
    for k in kinds:
        m = play(k, ref)
        # Score from -1 (the reference always wins with its army intact) to +1.
        left_a = m["mean_left_a"] / max(1, m["units_a"])
        left_b = m["mean_left_b"] / max(1, m["units_b"])
        score = (m["wins_a"] - m["wins_b"]) / m["runs"] * 0.5 + (left_a - left_b) * 0.5
        price = fields[k]["price"]
        new = max(5, int(round(price * (1.0 + 0.5 * score) / 5.0)) * 5)
        print("round %d %-14s price %5d -> %5d  (wins %d/%d, left %.2f vs %.2f)" %
              (r, k, price, new, m["wins_a"], m["runs"], left_a, left_b), flush=True)
        fields[k]["price"] = new
    json.dump(doc, open(path, "w"), indent=1)
print(json.dumps({k: fields[k]["price"] for k in kinds + [ref]}))
shutil.rmtree(work)
