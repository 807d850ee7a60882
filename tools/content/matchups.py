#!/usr/bin/env python3
"""Gold-for-gold matchup matrix for the troop catalogue.

Every pair of kinds fights with the same gold on each side (skirmora-sim --matchup), over a few
seeds with the sides swapped every run. Troops fight with --gold each; a boss is fielded alone
(one per side is the game's limit), so a boss against troops fights with the boss's price on
each side, and two bosses meet one against one.

Prints the win-rate table (row kind against column kind, in percent: wins plus half the draws
and unfinished battles), then per kind its price, worst and best matchup, and the checks:
  DOMINANT  the kind does at least even against every troop kind (a troop against the other
            troops, a boss against troops worth its price; bosses meet one against one, so
            their duels are shown but not judged): the best buy whatever the enemy fields;
  HOPELESS  it loses to every one of them: no reason to buy it.
Exit status 1 when any kind is flagged DOMINANT (with --check).

Run from the repository root after building:
  tools/content/matchups.py [--kinds K1,K2,...] [--rows K,...] [--gold 3000] [--runs 4] [-j 4]
                            [--save FILE] [--load FILE] [--check]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

CATALOGUE = os.path.join("Managers", "Level_Manager.json")


def catalogue(content):
    fields = json.load(open(os.path.join(content, CATALOGUE)))["components"][0]["fields"]
    troops = set(fields["Troops"])
    kinds = {}
    for name, rec in fields.items():
        if isinstance(rec, dict) and "price" in rec:
            kinds[name] = {"price": rec["price"], "cap": rec["counterMax"], "legendary": rec["legendary"],
                           "boss": name not in troops}
    return kinds


def pair_gold(kinds, a, b, troop_gold):
    bosses = [kinds[k]["price"] for k in (a, b) if kinds[k]["boss"]]
    return max(bosses) if bosses else troop_gold


def play(sim, content, a, b, gold, runs, seed, max_seconds):
    env = dict(os.environ, SKIRMORA_CONTENT=content)
    cmd = [sim, "--matchup", a, b, "--gold", str(gold), "--runs", str(runs), "--seed", str(seed),
           "--max-seconds", str(max_seconds)]
    out = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if out.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(cmd), out.stderr.strip()))
    return json.loads(out.stdout.strip().splitlines()[-1])


def rate(m, side):
    """Share of the battles `side` ("a" or "b") won, draws and unfinished ones counting half."""
    half = m["draws"] + m["unfinished"]
    return (m["wins_" + side] + 0.5 * half) / max(1, m["runs"]) if m else None


def margin(m, side):
    """Share of `side`'s army left standing less the enemy's share: from -1 to 1."""
    other = "b" if side == "a" else "a"
    return (m["mean_left_" + side] / max(1, m["units_" + side]) -
            m["mean_left_" + other] / max(1, m["units_" + other]))


def matrix(results, names, keep=rate):
    """rates[a][b]: a's rate (or other measure) against b, from the results of either order."""
    rates = {a: {} for a in names}
    for m in results:
        if m["a"] in rates and m["b"] in rates:
            rates[m["a"]][m["b"]] = keep(m, "a")
            rates[m["b"]][m["a"]] = keep(m, "b")
    return rates


def flags(kinds, rates, names):
    """(kind, flag) for each kind that is at least even against every kind it is measured
    against (DOMINANT) or below even against all of them (HOPELESS). A troop is measured against
    the other troops. A boss is measured against the troops worth its price: a side fields one of
    each boss, so two bosses meet one against one whatever their prices, and that duel says
    nothing about what the gold buys (the table still shows it)."""
    out = []
    for a in names:
        tier = [b for b in names if b != a and not kinds[b]["boss"] and b in rates[a]]
        if not tier:
            continue
        if all(rates[a][b] >= 0.5 for b in tier):
            out.append((a, "DOMINANT"))
        elif all(rates[a][b] < 0.5 for b in tier):
            out.append((a, "HOPELESS"))
    return out


def short(name):
    return name[:6]


def report(kinds, results, names, troop_gold):
    rates = matrix(results, names)
    margins = matrix(results, names, margin)
    w = 7
    print("Win rate of the row kind against the column kind (%%), troops at %d gold a side, "
          "bosses alone at their price:" % troop_gold)
    print(" " * 15 + "".join(short(n).rjust(w) for n in names))
    for a in names:
        cells = []
        for b in names:
            r = rates[a].get(b)
            cells.append(("-" if a == b else "?" if r is None else "%d" % round(100 * r)).rjust(w))
        print(a.ljust(15) + "".join(cells))
    print()
    print("Per kind against the troops, gold for gold (a boss alone against troops worth its price):")
    print("%-15s %6s %5s %-7s %4s  %-22s %-22s" % ("kind", "price", "cap", "page", "avg", "worst", "best"))
    for a in names:
        # Ties go to the bigger rout: the matchup with the most (or least) of the army left.
        # Gold for gold: a troop against the troops, a boss against the troops at its price.
        others = sorted((r, margins[a][b], b) for b, r in rates[a].items() if not kinds[b]["boss"])
        if not others:
            continue
        avg = sum(o[0] for o in others) / len(others)
        k = kinds[a]
        page = "boss" if k["boss"] else "legend" if k["legendary"] else "classic"
        worst, best = others[0], others[-1]
        print("%-15s %6d %5d %-7s %4d  %-22s %-22s" % (
            a, k["price"], k["cap"], page, round(100 * avg), "%s %d" % (worst[2], round(100 * worst[0])),
            "%s %d" % (best[2], round(100 * best[0]))))
    found = flags(kinds, rates, names)
    print()
    for a, f in found:
        print("%s: %s is %s against every troop kind" % (f, a, "at least even" if f == "DOMINANT" else "below even"))
    if not found:
        print("No kind is at least even against, or below even against, every troop kind.")
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--kinds", help="comma-separated kinds (default: the whole catalogue)")
    p.add_argument("--rows", help="only the pairs that hold one of these kinds (after a change to them)")
    p.add_argument("--gold", type=int, default=3000, help="gold a side for troops against troops")
    p.add_argument("--runs", type=int, default=4, help="battles per pair (sides swap each run)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--max-seconds", type=float, default=300)
    p.add_argument("-j", "--jobs", type=int, default=4, help="battles run side by side (processes)")
    p.add_argument("--sim", default=os.path.join("build", "bin", "skirmora-sim"))
    p.add_argument("--content", default=os.environ.get("SKIRMORA_CONTENT", "content"))
    p.add_argument("--save", help="write the raw matchup results (JSON lines) here")
    p.add_argument("--load", help="print the table from results saved earlier instead of fighting "
                                     "(prices and caps shown are the catalogue's as it is now)")
    p.add_argument("--check", action="store_true", help="exit 1 when a kind is DOMINANT")
    args = p.parse_args()

    content = os.path.abspath(args.content)
    kinds = catalogue(content)
    names = list(kinds)
    if args.kinds:
        names = [n.strip() for n in args.kinds.split(",") if n.strip()]
        unknown = [n for n in names if n not in kinds]
        if unknown:
            sys.exit("matchups: no kind %s in the catalogue" % ", ".join(unknown))
    if args.load:
        results = [json.loads(line) for line in open(args.load) if line.strip()]
    else:
        pairs = [(a, b) for i, a in enumerate(names) for b in names[i + 1:]]
        if args.rows:
            rows = set(n.strip() for n in args.rows.split(","))
            pairs = [(a, b) for a, b in pairs if a in rows or b in rows]
        results = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = {pool.submit(play, args.sim, content, a, b, pair_gold(kinds, a, b, args.gold), args.runs,
                                args.seed, args.max_seconds): (a, b) for a, b in pairs}
            for n, job in enumerate(concurrent.futures.as_completed(jobs), 1):
                results.append(job.result())
                print("\r%d/%d pairs" % (n, len(pairs)), end="", file=sys.stderr, flush=True)
        print(file=sys.stderr)
        if args.save:
            with open(args.save, "w") as f:
                for m in results:
                    f.write(json.dumps(m) + "\n")
    found = report(kinds, results, names, args.gold)
    if args.check and any(f == "DOMINANT" for _, f in found):
        sys.exit(1)


if __name__ == "__main__":
    main()
