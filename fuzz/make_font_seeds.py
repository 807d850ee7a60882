#!/usr/bin/python3
"""Writes the small seed fonts of the font fuzz target into fuzz/corpus/font/: a few glyphs
(simple ones with on- and off-curve points and repeated flags, composites placed by words and
bytes, scaled and nested), a character map of format 4 or 12, and kerning as GPOS pairs (by
glyph and by class) or as a kern table. Small seeds let the fuzzer reach every table quickly;
the shipped font stays in the corpus as the real-sized one.

    fuzz/make_font_seeds.py          # from the repository's root
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font")


def simple(contours, xmin, ymin, xmax, ymax):
    """contours: lists of (x, y, on_curve) in absolute units."""
    ends, flags, xs, ys = [], [], b"", b""
    px = py = 0
    n = 0
    for c in contours:
        n += len(c)
        ends.append(n - 1)
        for x, y, on in c:
            dx, dy = x - px, y - py
            f = 1 if on else 0
            if dx == 0:
                f |= 16
            elif -255 <= dx <= 255:
                f |= 2 | (16 if dx > 0 else 0)
                xs += struct.pack(">B", abs(dx))
            else:
                xs += struct.pack(">h", dx)
            if dy == 0:
                f |= 32
            elif -255 <= dy <= 255:
                f |= 4 | (32 if dy > 0 else 0)
                ys += struct.pack(">B", abs(dy))
            else:
                ys += struct.pack(">h", dy)
            flags.append(f)
            px, py = x, y
    # Runs of equal flags use the repeat bit.
    packed = b""
    i = 0
    while i < len(flags):
        j = i
        while j + 1 < len(flags) and flags[j + 1] == flags[i] and j - i < 255:
            j += 1
        if j > i:
            packed += struct.pack(">BB", flags[i] | 8, j - i)
        else:
            packed += struct.pack(">B", flags[i])
        i = j + 1
    body = struct.pack(">hhhhh", len(contours), xmin, ymin, xmax, ymax)
    body += b"".join(struct.pack(">H", e) for e in ends)
    body += struct.pack(">H", 2) + b"\x00\x00"  # two bytes of instructions
    return body + packed + xs + ys


def composite(parts, xmin, ymin, xmax, ymax):
    """parts: (glyph, dx, dy, scale) with scale None, a number, (sx, sy) or a 2x2 tuple."""
    body = struct.pack(">hhhhh", -1, xmin, ymin, xmax, ymax)
    for k, (g, dx, dy, scale) in enumerate(parts):
        flags = 2  # placed by x and y
        args = struct.pack(">bb", dx, dy) if -128 <= dx <= 127 and -128 <= dy <= 127 else None
        if args is None:
            flags |= 1
            args = struct.pack(">hh", dx, dy)
        extra = b""
        if isinstance(scale, float):
            flags |= 8
            extra = struct.pack(">h", int(scale * 16384))
        elif isinstance(scale, tuple) and len(scale) == 2:
            flags |= 0x40
            extra = struct.pack(">hh", *(int(s * 16384) for s in scale))
        elif isinstance(scale, tuple) and len(scale) == 4:
            flags |= 0x80
            extra = struct.pack(">hhhh", *(int(s * 16384) for s in scale))
        if k + 1 < len(parts):
            flags |= 0x20
        body += struct.pack(">HH", flags, g) + args + extra
    return body


def pad(b):
    return b + b"\0" * (-len(b) % 4)


def cmap4(pairs):
    """pairs: (code, glyph) sorted; one segment per code plus the closing one."""
    segs = [(c, c, (g - c) & 0xFFFF, 0) for c, g in pairs] + [(0xFFFF, 0xFFFF, 1, 0)]
    n = len(segs)
    sr = 2 * (1 << (n.bit_length() - 1))
    es = (n.bit_length() - 1)
    body = struct.pack(">HHHH", n * 2, sr, es, n * 2 - sr)
    body += b"".join(struct.pack(">H", s[1]) for s in segs) + b"\0\0"
    body += b"".join(struct.pack(">H", s[0]) for s in segs)
    body += b"".join(struct.pack(">H", s[2]) for s in segs)
    body += b"".join(struct.pack(">H", s[3]) for s in segs)
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap12(pairs):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in pairs)
    return struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(pairs)) + groups


def cmap(subtables):
    """subtables: (platform, encoding, bytes)."""
    head = struct.pack(">HH", 0, len(subtables))
    off = 4 + 8 * len(subtables)
    recs, data = b"", b""
    for p, e, t in subtables:
        recs += struct.pack(">HHI", p, e, off + len(data))
        data += t
    return head + recs + data


def gpos(first, second, value):
    # One lookup of pair adjustments with two subtables: pairs by glyph, then by class.
    cov = struct.pack(">HHH", 1, 1, first)
    pairset = struct.pack(">HHh", 1, second, value)
    fmt1 = struct.pack(">HHHHHH", 1, 12, 4, 0, 1, 12 + len(cov))
    fmt1 += cov + pairset
    cls1 = struct.pack(">HHHH", 1, first, 1, 1)
    cls2 = struct.pack(">HHHHH", 2, 1, second, second, 1)
    records = struct.pack(">hhhh", 0, 0, 0, value)  # 2 x 2 classes
    head = 16 + len(records)
    fmt2 = struct.pack(">HHHHHHHH", 2, head, 4, 0, head + len(cov), head + len(cov) + len(cls1), 2, 2)
    fmt2 += records + cov + cls1 + cls2
    lookup = struct.pack(">HHHHH", 2, 0, 2, 10, 10 + len(fmt1)) + fmt1 + fmt2
    lookups = struct.pack(">HH", 1, 4) + lookup
    return struct.pack(">HHHHH", 1, 0, 10, 10, 10) + lookups


def kern(first, second, value):
    sub = struct.pack(">HHHHHHH", 0, 20, 1, 1, 6, 0, 0) + struct.pack(">HHh", first, second, value)
    return struct.pack(">HH", 0, 1) + sub


def font(tables):
    tags = sorted(tables)
    n = len(tags)
    es = n.bit_length() - 1
    sr = 16 * (1 << es)
    out = struct.pack(">IHHHH", 0x00010000, n, sr, es, n * 16 - sr)
    off = 12 + 16 * n
    data = b""
    for t in tags:
        b = tables[t]
        out += struct.pack(">4sIII", t.encode(), 0, off + len(data), len(b))
        data += pad(b)
    return out + data


def build(kind):
    glyphs = [
        b"",
        simple([[(50, 0, True), (300, 700, True), (550, 0, True)],
                [(200, 200, True), (300, 500, False), (400, 200, True)]], 50, 0, 550, 700),
        simple([[(60, 0, True), (60, 700, True), (400, 700, False), (400, 350, True), (60, 350, True)],
                [(60, 350, True), (450, 350, False), (450, 0, True)]], 60, 0, 450, 700),
        composite([(1, 20, 10, None), (2, 300, -5, 0.5)], 50, -5, 600, 710),
        composite([(3, 0, 0, (0.75, 1.0)), (1, 1000, 0, (1.0, 0.1, -0.1, 1.0))], 0, -100, 1700, 800),
    ]
    glyf, loca = b"", [0]
    for g in glyphs:
        glyf += pad(g)
        loca.append(len(glyf))
    tables = {
        "head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                            0, -200, 1700, 900, 0, 8, 2, 1, 0),
        "hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 1800, 0, 0, 1700, 1, 0, 0,
                            0, 0, 0, 0, 0, 3),
        "maxp": struct.pack(">IH", 0x00005000, len(glyphs)),
        "hmtx": struct.pack(">HhHhHhhh", 500, 0, 600, 50, 620, 60, 40, 0),
        "loca": b"".join(struct.pack(">I", o) for o in loca),
        "glyf": glyf,
    }
    pairs = [(ord("A"), 1), (ord("B"), 2), (ord("C"), 3), (ord("D"), 4)]
    if kind == "format4":
        tables["cmap"] = cmap([(3, 1, cmap4(pairs))])
        tables["kern"] = kern(1, 2, -80)
    else:
        tables["cmap"] = cmap([(3, 1, cmap4(pairs)), (3, 10, cmap12(pairs + [(0x4E2D, 3)]))])
        tables["GPOS"] = gpos(1, 2, -60)
    return font(tables)


def main():
    os.makedirs(OUT, exist_ok=True)
    for kind in ("format4", "format12"):
        path = os.path.join(OUT, "small-%s.ttf" % kind)
        with open(path, "wb") as f:
            f.write(build(kind))
        print("make_font_seeds: %s, %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
