#!/usr/bin/env python3
"""Writes the ground pictures of the battlefield looks, content/Textures/Ground_<Look>.png: tiling
256 x 256 pictures of value noise in a look's colours (dry grass and sand for the ruins, snow for
the ice, cracked basalt with glowing seams for the lava, grass for the menu, planks for the
shop). The looks repeat them across their ground (Material "<picture>*<repeats>"), so the ground
shows texture near the camera and evens out into the fog far away. Fixed seeds: the same files
on every run. Run from the repository root."""
import math
import os
import random
import struct
import zlib

N = 256


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def noise(seed, cells):
    """Tiling value noise, smooth between a cells x cells lattice; 0..1."""
    rng = random.Random(seed)
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / N, y * cells / N
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = lattice[iy % cells][ix % cells]
        b = lattice[iy % cells][(ix + 1) % cells]
        c = lattice[(iy + 1) % cells][ix % cells]
        d = lattice[(iy + 1) % cells][(ix + 1) % cells]
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty
    return at


def fractal(seed, octaves=((4, 0.5), (8, 0.25), (16, 0.15), (32, 0.1))):
    layers = [(noise(seed + i, c), w) for i, (c, w) in enumerate(octaves)]
    total = sum(w for _, w in layers)
    return lambda x, y: sum(f(x, y) * w for f, w in layers) / total


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def hexrgb(h):
    return [int(h[i:i + 2], 16) for i in (1, 3, 5)]


def picture(colour_at):
    return [[max(0, min(255, int(round(v)))) for x in range(N) for v in colour_at(x, y)] for y in range(N)]


def patches(seed, low, high, grain_colour, grain=0.12):
    """Two colours in soft patches with a fine grain over them."""
    big, fine = fractal(seed), noise(seed + 50, 64)
    lo, hi, gc = hexrgb(low), hexrgb(high), hexrgb(grain_colour)

    def at(x, y):
        c = mix(lo, hi, (big(x, y) - 0.3) * 2.2)
        return mix(c, gc, (fine(x, y) - 0.5) * grain * 4) if fine(x, y) > 0.5 else c
    return at


def lava(seed):
    rock = fractal(seed)
    cells = noise(seed + 7, 6)
    dark, light, glow = hexrgb("#2A2220"), hexrgb("#4A3C36"), hexrgb("#FF6A1A")

    def at(x, y):
        c = mix(dark, light, (rock(x, y) - 0.3) * 2.0)
        # Seams where the cell noise crosses its middle: thin glowing cracks.
        seam = abs(cells(x, y) - 0.5)
        return mix(c, glow, (0.018 - seam) / 0.018 * 0.85) if seam < 0.018 else c
    return at


def planks(seed):
    grain = noise(seed, 64)
    base, dark = hexrgb("#8A7A66"), hexrgb("#6A5A48")

    def at(x, y):
        board = (y // 32) % 2
        c = mix(base, dark, grain(x * 0.25 % N, y) * 0.6 + 0.2 * board)
        return dark if y % 32 == 0 else c
    return at


LOOKS = {
    "Ruins": patches(1, "#A89670", "#7A8C50", "#C4B48A", 0.2),
    "Icy": patches(2, "#C8D6E2", "#E6EEF4", "#A8BCD0", 0.2),
    "Lava": lava(3),
    "Menu": patches(4, "#6E8E4E", "#88A862", "#5A7440"),
    "Shop": planks(5),
}


def main():
    out = os.path.join("content", "Textures")
    os.makedirs(out, exist_ok=True)
    for name, colour_at in LOOKS.items():
        png(os.path.join(out, "Ground_%s.png" % name), picture(colour_at))


if __name__ == "__main__":
    main()
