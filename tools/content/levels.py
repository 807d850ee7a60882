#!/usr/bin/env python3
"""The campaign's levels: writes them, proves them, replays the proofs and plots the curve.

Each level is content/Levels/Level_NNN.json (format in game/armies/LevelFile.h), listed in
order by content/Levels/Campaign.json. A level's proof is an army of the kinds unlocked by then,
within the level's own gold and slots (the 300 bonus gold and 3 bonus slots are left over for
the player), that wins against its enemy; its margin is the share of the proof army still
standing, so the margins level by level are the difficulty curve.

  tools/content/levels.py tune [-j 6] [--levels 1-140] [--candidates 32]
      writes each level's enemy army and budget, then searches armies for it with
      skirmora-sim --prove-level (battles on all the given cores, a progress bar), scaling the
      enemy until the best proof's margin lands near the level's target on a smoothly falling
      line; stores the level with its proof
  tools/content/levels.py prove [-j 6] [--levels ...]
      searches a proof for each level as written and stores it, leaving the enemies alone
  tools/content/levels.py replay [-j 6] [--plot docs/level-difficulty.png]
      replays every stored proof (skirmora-sim --replay-level), prints the curve, plots it to
      a PNG; exit 1 when any proof is missing, refused, loses or no longer gives its margin;
      with --store-margins, a proof that still wins with another margin (the battle itself
      changed) has its new margin stored and holds

Run from the repository root after building (build/bin/skirmora-sim).
"""
import argparse
import concurrent.futures
import json
import os
import random
import struct
import subprocess
import sys
import threading
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, "content", "Levels")
CATALOGUE = os.path.join(ROOT, "content", "Managers", "Level_Manager.json")
SIM = os.path.join(ROOT, "build", "bin", "skirmora-sim")
COUNT = 140
SIDES = 8

# The order in which the shop opens the troop kinds: three to start with, then one more every
# five levels, so the last arrives at level 126. Cheap line troops first, then shooters and
# riders, the siege crews and the heavy specialists last.
UNLOCKS = ["Boxer", "Axe", "Sword2H", "Bow", "DualSwords", "Shield", "Spear", "Hammer", "Knight",
           "Crossbow", "Musketeer", "Pistol", "HorseMan", "CatapultMan", "Samurai", "Viking", "Ninja",
           "AxeThrower", "DualAxes", "Bomber", "RangedHorseMan", "Commando", "M16", "GiantClub",
           "Giant", "CannonMan", "BallistaMan", "GrenadeThrower"]
# Every tenth level is a boss level; its boss in turn, the cheaper ones first.
BOSSES = ["Mage", "Guard", "Rider", "IceDragon", "FireDragon"]
# The looks in turn, a chapter of ten levels each.
DESIGNS = ["Ruins", "Icy", "Lava"]
RANGED = {"Bow", "Crossbow", "Musketeer", "Pistol", "CannonMan", "CatapultMan", "BallistaMan",
          "RangedHorseMan", "Ninja", "Commando", "M16", "AxeThrower", "GrenadeThrower", "Mage"}


def catalogue():
    fields = json.load(open(CATALOGUE))["components"][0]["fields"]
    return {k: (v["price"], v["counterMax"]) for k, v in fields.items() if isinstance(v, dict) and "price" in v}


def kinds_at(n):
    return UNLOCKS[:3 + (n - 1) // 5]


def player_gold(n):
    g = 500 + 55 * (n - 1) + 0.1 * (n - 1) ** 2
    return int(round(g / 50.0)) * 50


def player_slots(n):
    return max(5, int(round(player_gold(n) / 95.0)))


def target_margin(n):
    """The proof margin each level aims at: wide open at the start, tight at the end."""
    return 0.9 - 0.7 * (n - 1) / (COUNT - 1)


def level_path(n):
    return os.path.join(LEVELS, "Level_%03d.json" % n)


def formation(kinds, sides, enemy):
    """Cells for a list of kinds: the line at the front, the shooters behind it (FormationCells)."""
    troops = sorted(kinds, key=lambda k: k in RANGED)
    cells = []
    for quads in (("FrontTop", "FrontBottom"), ("BackTop", "BackBottom")):
        for rank in range(sides):
            for q in quads:
                for row in range(sides):
                    if len(cells) == len(troops):
                        return cells
                    column = sides - 1 - rank
                    cells.append({"kind": troops[len(cells)], "quad": q,
                                  "column": sides - 1 - column if enemy else column, "row": row})
    return cells


def enemy_army(n, scale, cat, variant=0):
    """The level's enemy: the newest kind with one or two others, worth `scale` x the player's gold.
    Another `variant` draws other companions and shares."""
    rng = random.Random(1000 + n + 7919 * variant)
    avail = kinds_at(n)
    newest = avail[-1]
    others = [k for k in avail if k != newest]
    pick = [newest] + rng.sample(others, min(len(others), rng.choice([1, 2]) + min(2, n // 40)))
    weights = [1.5] + [rng.uniform(0.5, 1.5) for _ in pick[1:]]
    gold = player_gold(n) * scale
    troops = []
    if n % 10 == 0:
        boss = BOSSES[(n // 10 - 1) % len(BOSSES)]
        troops.append(boss)
        gold -= cat[boss][0]
    # The shop's caps bind the player, not the authored enemy: only the grid's cells do.
    while True:
        fits = [(k, w) for k, w in zip(pick, weights) if cat[k][0] <= gold]
        if not fits or len(troops) >= 4 * SIDES * SIDES:
            break
        roll = rng.uniform(0, sum(w for _, w in fits))
        for k, w in fits:
            roll -= w
            if roll <= 0:
                break
        troops.append(k)
        gold -= cat[k][0]
    if not troops:
        troops.append(pick[0])
    return formation(troops, SIDES, enemy=True)


def level_doc(n, scale, cat, variant=0):
    boss = n % 10 == 0
    return {
        "availableGold": player_gold(n),
        "availableArmy": player_slots(n),
        "design": DESIGNS[((n - 1) // 10) % len(DESIGNS)],
        "isBossLevel": boss,
        "bossReward": 500 + 50 * (n // 10) if boss else 0,
        "kinds": kinds_at(n),
        "enemyScale": round(scale, 4),
        "enemyVariant": variant,
        "enemy": enemy_army(n, scale, cat, variant),
    }


def write_level(n, doc):
    # Whole files only: the battles of other levels read the campaign table at the same time.
    tmp = level_path(n) + ".tmp"
    with open(tmp, "w") as f:
        f.write(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
    os.replace(tmp, level_path(n))


def write_table(count):
    os.makedirs(LEVELS, exist_ok=True)
    with open(os.path.join(LEVELS, "Campaign.json"), "w") as f:
        json.dump({"levels": ["Levels/Level_%03d" % n for n in range(1, count + 1)]}, f, indent=1)
        f.write("\n")


def sim(args):
    out = subprocess.run([SIM] + args, capture_output=True, text=True)
    lines = out.stdout.strip().splitlines()
    if out.returncode not in (0, 1) or not lines:
        raise RuntimeError("skirmora-sim %s: %s" % (" ".join(args), out.stderr.strip()))
    return json.loads(lines[-1])


def prove(n, candidates):
    return sim(["--prove-level", str(n), "--candidates", str(candidates)])


def store_proof(n, doc, found):
    doc["proof"] = {"seed": found["seed"], "margin": found["margin"], "army": found["army"]}
    write_level(n, doc)


def tune(n, candidates, cat):
    """Scales level n's enemy until its best proof's margin is near the target; stores the result."""
    target = target_margin(n)
    scale, variant = 0.55 + 0.45 * n / COUNT, 0
    if os.path.exists(level_path(n)):  # a level tuned before starts from where it was left
        old = json.load(open(level_path(n)))
        scale, variant = old.get("enemyScale", scale), old.get("enemyVariant", 0)
    best = None
    # Scaling alone cannot help an enemy whose kinds the player's simply counter: after a few
    # steps the next variant draws other companions.
    for attempt in range(12):
        if attempt and attempt % 4 == 0:
            variant += 1
        doc = level_doc(n, scale, cat, variant)
        write_level(n, doc)
        found = prove(n, candidates)
        if found["found"]:
            miss = abs(found["margin"] - target)
            if best is None or miss < best[0]:
                best = (miss, doc, found)
            if miss < 0.06:
                break
            step = max(-0.25, min(0.35, found["margin"] - target))
            scale *= 1 + step
        else:
            scale *= 0.75
    if best is None:
        raise RuntimeError("level %d: no army wins even against a small enemy" % n)
    store_proof(n, best[1], best[2])
    return n, best[2]["margin"], target


class Progress:
    def __init__(self, total, what):
        self.total, self.done, self.what = total, 0, what
        self.lock = threading.Lock()
        self.draw()

    def step(self):
        with self.lock:
            self.done += 1
            self.draw()

    def draw(self):
        width = 40
        fill = width * self.done // max(1, self.total)
        sys.stderr.write("\r[%s%s] %d/%d %s" % ("#" * fill, "." * (width - fill), self.done, self.total, self.what))
        if self.done == self.total:
            sys.stderr.write("\n")
        sys.stderr.flush()


def parallel(fn, items, jobs, what):
    bar = Progress(len(items), what)
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(fn, i) for i in items]
        for f in concurrent.futures.as_completed(futures):
            results.append(f.result())
            bar.step()
    return results


# --- a small PNG line chart, so the tool needs nothing beyond Python ---------------------------

def plot_png(path, margins, targets, width=900, height=420):
    pad_l, pad_r, pad_t, pad_b = 50, 20, 20, 40
    px = [[(255, 255, 255)] * width for _ in range(height)]

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < height:
            px[y][x] = c

    def line(x0, y0, x1, y1, c, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for s in range(steps + 1):
            x = int(round(x0 + (x1 - x0) * s / steps))
            y = int(round(y0 + (y1 - y0) * s / steps))
            for dx in range(-(thick // 2), thick // 2 + 1):
                for dy in range(-(thick // 2), thick // 2 + 1):
                    put(x + dx, y + dy, c)

    n = len(margins)

    def to_xy(i, m):
        x = pad_l + (width - pad_l - pad_r) * i / max(1, n - 1)
        y = pad_t + (height - pad_t - pad_b) * (1 - max(0.0, min(1.0, m)))
        return int(x), int(y)

    grey, black = (220, 220, 220), (0, 0, 0)
    for k in range(11):  # margin grid every 0.1
        y = to_xy(0, k / 10)[1]
        line(pad_l, y, width - pad_r, y, grey)
    for lv in range(0, n, 10):  # boss levels
        x = to_xy(lv + 9 if lv + 9 < n else n - 1, 0)[0]
        line(x, pad_t, x, height - pad_b, (245, 215, 215))
    line(pad_l, pad_t, pad_l, height - pad_b, black)
    line(pad_l, height - pad_b, width - pad_r, height - pad_b, black)
    for i in range(1, n):
        line(*to_xy(i - 1, targets[i - 1]), *to_xy(i, targets[i]), (150, 150, 150))
    for i in range(1, n):
        if margins[i - 1] is not None and margins[i] is not None:
            line(*to_xy(i - 1, margins[i - 1]), *to_xy(i, margins[i]), (40, 90, 200), 2)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    open(path, "wb").write(png)


def level_numbers(spec, count):
    if not spec:
        return list(range(1, count + 1))
    out = []
    for part in spec.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return sorted(set(out))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("command", choices=["tune", "prove", "replay"])
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--levels", default="", help="level numbers, such as 1-20,35")
    ap.add_argument("--candidates", type=int, default=32, help="armies tried per level")
    ap.add_argument("--plot", default=os.path.join(ROOT, "docs", "level-difficulty.png"))
    ap.add_argument("--store-margins", action="store_true",
                    help="replay: store the new margin of every proof that still wins with another one")
    args = ap.parse_args()
    if not os.path.exists(SIM):
        sys.exit("levels.py: build first (no %s)" % SIM)
    cat = catalogue()

    if args.command == "tune":
        write_table(COUNT)
        numbers = level_numbers(args.levels, COUNT)
        for n in numbers:  # every level file exists before any battle reads the table
            if not os.path.exists(level_path(n)):
                write_level(n, level_doc(n, 0.5, cat))
        for n, m, t in sorted(parallel(lambda n: tune(n, args.candidates, cat), numbers, args.jobs, "levels tuned")):
            print("level %3d  margin %.3f  target %.3f" % (n, m, t))
        return 0

    table = json.load(open(os.path.join(LEVELS, "Campaign.json")))["levels"]
    numbers = level_numbers(args.levels, len(table))
    if args.command == "prove":
        def one(n):
            doc = json.load(open(level_path(n)))
            found = prove(n, args.candidates)
            if found["found"]:
                store_proof(n, doc, found)
            return n, found
        failed = 0
        for n, found in sorted(parallel(one, numbers, args.jobs, "levels proved"), key=lambda r: r[0]):
            print("level %3d  %s" % (n, "margin %.3f" % found["margin"] if found["found"] else "NO PROOF"))
            failed += not found["found"]
        return 1 if failed else 0

    results = sorted(parallel(lambda n: sim(["--replay-level", str(n)]), numbers, args.jobs, "proofs replayed"),
                     key=lambda r: r["level"])
    if args.store_margins:
        for r in results:
            if not r["ok"] and r.get("why") == "the margin changed" and r.get("result") == "Win":
                doc = json.load(open(level_path(r["level"])))
                doc["proof"]["margin"] = r["margin"]
                write_level(r["level"], doc)
                r["ok"], r["why"] = True, "margin stored (was %.4f)" % r["stored_margin"]
    bad = [r for r in results if not r["ok"]]
    print("level  result  margin  target  troops  enemies  seconds")
    for r in results:
        print("%5d  %-7s %6.3f  %6.3f  %6s  %7s  %7s  %s" % (
            r["level"], r.get("result", "-"), r.get("margin", -1), target_margin(r["level"]), r.get("placed", "-"),
            r.get("enemies", "-"), r.get("seconds", "-"), r.get("why", "")))
    margins = [r.get("margin") if r["ok"] else None for r in results]
    plot_png(args.plot, margins, [target_margin(r["level"]) for r in results])
    print("%d of %d proofs hold; curve plotted to %s" % (len(results) - len(bad), len(results), args.plot))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
