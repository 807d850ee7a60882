#!/usr/bin/env python3
"""Writes the three scenery scenes content/Scenes/{Ruins,Icy,Lava}.json. Each holds one root,
"<Look> Environment", built from primitive shapes around the battlefield (the placement quads
span |x| <= 30, |z| <= 12 and stay clear), and a far ring of hills or mountains that the fog
turns into a horizon. Nothing stands between the battle cameras' default places (south of the
field, z < 0) and the fight: the near south band stays clear, and what stands close to the field
is low. Fixed seeds: the same files every run."""
import json, math, random

def part(name, mesh, colour, pos, scale, rot=(0, 0, 0)):
    return {"name": name, "position": [round(v, 3) for v in pos], "rotation": [round(v, 2) for v in rot],
            "scale": [round(v, 3) for v in scale],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": colour}}]}

def ring_spot(rng):
    """A spot on the ground around the battlefield, outside the quads and the front gap, and not
    in the band south of the field that the default views look across."""
    while True:
        x, z = rng.uniform(-58, 58), rng.uniform(-38, 38)
        if not (abs(x) > 34 or abs(z) > 16):
            continue
        if z < -14 and abs(x) < 52:
            continue
        return x, z

def far_ring(rng, name, mesh, colour, count, height, width):
    """Big shapes 170-260 away all round: the fog leaves their outline against the sky."""
    kids = []
    for i in range(count):
        a = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / count
        r = rng.uniform(200, 280)
        h = rng.uniform(*height)
        w = h * rng.uniform(*width)
        y = h / 2 if mesh == "Cone" else 0
        kids.append(part("%s %d" % (name, i), mesh, colour, (math.cos(a) * r, y, math.sin(a) * r), (w, h, w)))
    return kids

def ruins():
    rng = random.Random(1)
    kids = []
    for i in range(26):
        x, z = ring_spot(rng)
        h = rng.uniform(1.5, 6)
        kids.append(part("Pillar %d" % i, "Cylinder", "#9C9282", (x, h / 2, z), (0.9, h / 2, 0.9)))
        if rng.random() < 0.4:
            kids.append(part("Capital %d" % i, "Box", "#A89E8C", (x, h + 0.2, z), (1.4, 0.4, 1.4)))
    for i in range(30):
        x, z = ring_spot(rng)
        s = rng.uniform(0.6, 1.8)
        kids.append(part("Block %d" % i, "Box", "#8A8070", (x, s / 2, z), (s * 1.6, s, s), (0, rng.uniform(0, 360), rng.uniform(-12, 12))))
    for i, (x, z) in enumerate([(-44, 24), (40, -26), (0, 30)]):
        kids += [part("Arch %d L" % i, "Box", "#A09684", (x - 3, 3, z), (1.2, 6, 1.2)),
                 part("Arch %d R" % i, "Box", "#A09684", (x + 3, 3, z), (1.2, 6, 1.2)),
                 part("Arch %d Top" % i, "Box", "#A09684", (x, 6.4, z), (7.4, 1, 1.4))]
    for i in range(14):
        x, z = ring_spot(rng)
        kids.append(part("Shrub %d" % i, "HalfSphere", "#6A7A44", (x, 0, z), (2.2, 1.4, 2.2)))
    kids += far_ring(rng, "Hill", "HalfSphere", "#9A9470", 18, (14, 26), (3, 5))
    return {"name": "Ruins Environment", "children": kids}

def icy():
    rng = random.Random(2)
    kids = []
    for i in range(34):
        x, z = ring_spot(rng)
        h = rng.uniform(3, 8)
        kids.append(part("Pine %d Trunk" % i, "Cylinder", "#5A4030", (x, 0.8, z), (0.5, 0.8, 0.5)))
        kids.append(part("Pine %d Crown" % i, "Cone", "#2E5A48", (x, 1.6 + h / 2, z), (h * 0.5, h, h * 0.5)))
        kids.append(part("Pine %d Snow" % i, "Cone", "#F4F8FC", (x, 1.6 + h * 0.85, z), (h * 0.2, h * 0.3, h * 0.2)))
    for i in range(22):
        x, z = ring_spot(rng)
        h = rng.uniform(1.5, 4.5)
        kids.append(part("Ice Spike %d" % i, "Cone", "#A8D4EC", (x, h / 2, z), (0.9, h, 0.9), (rng.uniform(-15, 15), 0, rng.uniform(-15, 15))))
    for i in range(18):
        x, z = ring_spot(rng)
        s = rng.uniform(2, 5)
        kids.append(part("Snow Mound %d" % i, "HalfSphere", "#EEF4F8", (x, 0, z), (s, s * 0.4, s)))
    kids.append(part("Frozen Lake", "Cylinder", "#B8DCEEC0", (46, 0.02, 28), (16, 0.02, 10)))
    kids += far_ring(rng, "Mountain", "Cone", "#B4C4D6", 16, (40, 70), (1.4, 2.0))
    return {"name": "Icy Environment", "children": kids}

def lava():
    rng = random.Random(3)
    kids = []
    for i in range(30):
        x, z = ring_spot(rng)
        s = rng.uniform(1, 3.5)
        kids.append(part("Basalt %d" % i, "Box", "#2C2624", (x, s / 2, z), (s, s * rng.uniform(0.8, 2.2), s), (0, rng.uniform(0, 360), rng.uniform(-10, 10))))
    for i in range(12):
        x, z = ring_spot(rng)
        r = rng.uniform(2, 6)
        kids.append(part("Lava Pool %d" % i, "Cylinder", "#FF6A1A", (x, 0.03, z), (r, 0.03, r * rng.uniform(0.6, 1))))
    for i, (x, z, h) in enumerate([(-50, 32, 16), (48, 34, 20), (56, -30, 12)]):
        kids.append(part("Volcano %d" % i, "Cone", "#3A2A24", (x, h / 2, z), (h * 1.4, h, h * 1.4)))
        kids.append(part("Volcano %d Glow" % i, "Cone", "#FF4A10", (x, h * 0.93, z), (h * 0.25, h * 0.15, h * 0.25), (180, 0, 0)))
    for i in range(16):
        x, z = ring_spot(rng)
        h = rng.uniform(2, 5)
        kids.append(part("Spire %d" % i, "Cone", "#1E1A18", (x, h / 2, z), (1.2, h, 1.2)))
    kids += far_ring(rng, "Peak", "Cone", "#2A1A16", 14, (40, 70), (1.0, 1.6))
    return {"name": "Lava Environment", "children": kids}

for name, build in (("Ruins", ruins), ("Icy", icy), ("Lava", lava)):
    with open("content/Scenes/%s.json" % name, "w") as f:
        # A scene file's root holds the scene's root objects.
        json.dump({"name": name, "children": [build()]}, f, indent=1)
        f.write("\n")
