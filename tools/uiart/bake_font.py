#!/usr/bin/python3
"""Bakes the interface font: WenQuanYi Micro Hei (Debian's fonts-wqy-microhei) cut down to
exactly the characters the game shows, written to content/Fonts/Default.ttf.

The characters: every text of the table content/My/lang.txt, every literal "text" of the
layouts in content/Ui/, printable ASCII and a few signs that code adds to texts (digits,
"+", "/", "x"). Run it after changing the table or a layout's literal text; the screens'
tests fail on a character the baked font lacks.

    sudo apt-get install python3-fonttools fonts-wqy-microhei
    tools/uiart/bake_font.py            # from the repository's root
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
OUT = os.path.join(ROOT, "content", "Fonts", "Default.ttf")


def layout_texts(node, out):
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "text" and isinstance(v, str):
                out.add(v)
            else:
                layout_texts(v, out)
    elif isinstance(node, list):
        for v in node:
            layout_texts(v, out)


def characters():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("×·…—–“”‘’")
    with open(os.path.join(ROOT, "content", "My", "lang.txt"), encoding="utf-8") as f:
        for line in f.read().split("\n"):
            fields = line.split("=")
            chars.update("".join(fields[1:3]).replace("\\n", ""))
    texts = set()
    for folder, _, files in os.walk(os.path.join(ROOT, "content", "Ui")):
        for name in files:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    layout_texts(json.load(f), texts)
    for t in texts:
        chars.update(t)
    return sorted(c for c in chars if c not in "\r\n\t")


def main():
    if not os.path.exists(SOURCE):
        sys.exit("bake_font: %s is missing (apt-get install fonts-wqy-microhei)" % SOURCE)
    chars = characters()
    font = TTCollection(SOURCE).fonts[0]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    font.save(OUT)
    cjk = sum(1 for c in chars if ord(c) > 0x2E80)
    print("bake_font: %d characters (%d Chinese) into %s, %d bytes" % (len(chars), cjk, OUT, os.path.getsize(OUT)))


if __name__ == "__main__":
    main()
