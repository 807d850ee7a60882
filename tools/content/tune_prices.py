#!/usr/bin/env python3
"""Balance helper: nudges prices until every kind is worth its gold.

Field mode (the default): each round plays the gold-for-gold matrix of tools/content/matchups.py
and moves each kind's price by its average score against the other kinds of its tier, so a kind
that wins most of its matchups gets dearer and one that loses most gets cheaper. Bosses are
scored against the troops at their own price (a boss is fielded alone). --against KIND instead
scores every kind against that one reference kind.

A matchup's score for a side runs from 0 (lost every battle with the enemy untouched) to 1: half
from the battles won (draws and unfinished ones count half), half from the share of its army
left standing against the enemy's. Works on a copy of content/ and prints the suggested prices;
copy what you keep into army_manager.py.

Usage: tools/content/tune_prices.py [--kinds K,...] [--fixed K,...] [--against KIND] [--gold 3000]
                                   [--rounds 4] [--runs 4] [-j 4]
"""
import argparse
import concurrent.futures
import importlib.util
import json
import math
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("matchups", os.path.join(HERE, "matchups.py"))
matchups = importlib.util.module_from_spec(spec)
spec.loader.exec_module(matchups)


def score(m, side):
    other = "b" if side == "a" else "a"
    left = m["mean_left_" + side] / max(1, m["units_" + side])
    left_other = m["mean_left_" + other] / max(1, m["units_" + other])
    return 0.5 * matchups.rate(m, side) + 0.5 * (0.5 + 0.5 * (left - left_other))


def nice(price):
    step = 5 if price < 200 else 10 if price < 1000 else 50
    return max(step, int(round(price / step)) * step)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--kinds", help="kinds to price (default: the whole catalogue)")
    p.add_argument("--fixed", default="", help="kinds that play but keep their price")
    p.add_argument("--against", help="score against this one kind instead of the field")
    p.add_argument("--gold", type=int, default=3000)
    p.add_argument("--rounds", type=int, default=4)
    p.add_argument("--runs", type=int, default=4)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--gain", type=float, default=1.0, help="log-price change per unit of score above even")
    p.add_argument("-j", "--jobs", type=int, default=4)
    p.add_argument("--sim", default=os.path.join("build", "bin", "skirmora-sim"))
    args = p.parse_args()

    work = tempfile.mkdtemp(prefix="skirmora-tune-")
    content = os.path.join(work, "content")
    shutil.copytree("content", content)
    path = os.path.join(content, matchups.CATALOGUE)
    doc = json.load(open(path))
    fields = doc["components"][0]["fields"]
    kinds = matchups.catalogue(content)
    names = [n.strip() for n in args.kinds.split(",")] if args.kinds else list(kinds)
    fixed = set(n.strip() for n in args.fixed.split(",") if n.strip())
    if args.against:
        fixed.add(args.against)
        names = [n for n in names if n != args.against]

    def pairs():
        if args.against:
            return [(k, args.against) for k in names]
        out = []
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if kinds[a]["boss"] and kinds[b]["boss"]:
                    continue  # one against one is not gold for gold
                if a in fixed and b in fixed:
                    continue  # moves no price
                out.append((a, b))
        return out

    try:
        for r in range(args.rounds):
            kinds = matchups.catalogue(content)
            with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                jobs = [pool.submit(matchups.play, args.sim, content, a, b,
                                    matchups.pair_gold(kinds, a, b, args.gold), args.runs, args.seed, 300)
                        for a, b in pairs()]
                results = [j.result() for j in jobs]
            scores = {n: [] for n in names}
            for m in results:
                a, b = m["a"], m["b"]
                # A troop is priced against its own tier; a boss against the troops.
                if a in scores and (args.against or kinds[a]["boss"] or not kinds[b]["boss"]):
                    scores[a].append(score(m, "a"))
                if b in scores and (kinds[b]["boss"] or not kinds[a]["boss"]):
                    scores[b].append(score(m, "b"))
            for n in names:
                if n in fixed or not scores[n]:
                    continue
                s = sum(scores[n]) / len(scores[n])
                price = fields[n]["price"]
                factor = min(1.4, max(0.7, math.exp(args.gain * 2.0 * (s - 0.5))))
                new = nice(price * factor)
                print("round %d %-15s score %.2f price %5d -> %5d" % (r, n, s, price, new), flush=True)
                fields[n]["price"] = new
            json.dump(doc, open(path, "w"), indent=1)
        print(json.dumps({n: fields[n]["price"] for n in kinds}))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
