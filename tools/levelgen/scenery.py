#!/usr/bin/env python3
"""Writes the second and third chapters' scenery looks from the first chapter's art.

    tools/levelgen/scenery.py

Chapter 1 is the dusk city of content/art/scenery/. Chapter 2 (the wilds at dawn) and
chapter 3 (the starlit heights) repaint the same sky, far and near layers, close-up props
and aircraft with their own palette (files named <picture>_2.svg and _3.svg), and get
their own templates: Scenery/Background2, Scenery/CloseShots2, Scenery/AirCraft2 and
Level/Camera2 (and 3), listed in content/catalogue/shared.json.

Colour-blind safety as in chapter 1: the scenery stays in muted, mid-to-dark tones of
one hue family per chapter, far in lightness from the game's red (#E8404A) and blue
(#2F7BEA), which no palette touches; the aircraft keep their red and blue liveries.
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ART = os.path.join(ROOT, "content", "art", "scenery")
SHARED = os.path.join(ROOT, "content", "shared")

PICTURES = ["bg_sky", "bg_far", "bg_near", "prop_bush", "prop_lamp", "prop_sign", "prop_tree", "aircraft_blimp",
            "aircraft_plane"]

# chapter 1 colour -> chapter 2, chapter 3
PALETTE = {
    # sky: dusk gradient -> dawn over the wilds (mint to gold) / night (navy to violet)
    "#FFFDF7": ("#FFFEF5", "#F4F6FF"),
    "#FFF6D8": ("#FDF7D6", "#DCE4FF"),
    "#FFF3D0": ("#F8F1C8", "#C9D3F5"),
    "#FFE0A0": ("#F3E3A6", "#9FB0E0"),
    "#FFD9A8": ("#E6E8B0", "#8597D0"),
    "#FFB870": ("#BFE0B0", "#5C6CB0"),
    "#F29FB4": ("#8CCBB4", "#3E4690"),
    "#6A4FB0": ("#3E8C84", "#232A66"),
    "#2B1B5A": ("#1D4D4A", "#0D1136"),
    # far layer: sun and hills
    "#FFD58A": ("#FFE9A6", "#E6ECFF"),
    "#3F2F78": ("#2D5E4E", "#1E2A5C"),
    "#5E4A9A": ("#4A7F62", "#33407A"),
    # near layer and props: silhouettes
    "#1E1638": ("#14302A", "#0B1030"),
    "#2C2150": ("#1F4336", "#151C44"),
    "#2E2256": ("#234A3A", "#18204A"),
    "#3D2F70": ("#2F6049", "#25306A"),
    "#241A40": ("#17362C", "#10163A"),
    "#FFE39A": ("#FFF0B8", "#CFE0FF"),
    "#FFC629": ("#F2D14A", "#9FC0FF"),
    # aircraft bodies (their red and blue stay)
    "#F2EBD9": ("#E9F0DA", "#DDE2F2"),
    "#7FB8FF": ("#9FD8C8", "#B8C8FF"),
    "#1B1830": ("#14261F", "#0B0E26"),
}


def recolour(text, chapter):
    def swap(m):
        c = m.group(0).upper()
        return PALETTE[c][chapter - 2] if c in PALETTE else m.group(0)
    return re.sub(r"#[0-9A-Fa-f]{6}", swap, text)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def save(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def renamed(data, names):
    """The template's text with every address in names given the chapter's suffix."""
    text = json.dumps(data, ensure_ascii=False)
    for old, new in names.items():
        text = text.replace(f'"{old}"', f'"{new}"')
    return json.loads(text)


def main():
    cat_path = os.path.join(ROOT, "content", "catalogue", "shared.json")
    cat = load(cat_path)
    assets = cat["assets"]
    by_address = {a["address"]: a for a in assets}
    for chapter in (2, 3):
        names = {}
        for p in PICTURES:
            with open(os.path.join(ART, p + ".svg"), encoding="utf-8") as f:
                svg = f.read()
            with open(os.path.join(ART, f"{p}_{chapter}.svg"), "w", encoding="utf-8") as f:
                f.write(recolour(svg, chapter))
            names[f"Art/scenery/{p}"] = f"Art/scenery/{p}_{chapter}"
        # templates: props and aircraft, then the layers that hold them, then the camera
        for kind in ("PropBush", "PropLamp", "PropSign", "PropTree", "Plane", "Blimp", "Background", "AirCraft",
                     "CloseShots"):
            names[f"Scenery/{kind}"] = f"Scenery/{kind}{chapter}"
        names["Level/Camera"] = f"Level/Camera{chapter}"
        new_entries = []
        for old, new in names.items():
            entry = by_address[old]
            src = os.path.normpath(os.path.join(ROOT, "content", "catalogue", entry["file"]))
            if entry["type"] == "sprite":
                new_entries.append((old, dict(entry, address=new, file=entry["file"].replace(".svg", f"_{chapter}.svg"))))
                continue
            folder, file = os.path.split(src)
            out = os.path.join(folder, file.replace(".prefab.json", f"{chapter}.prefab.json"))
            save(out, renamed(load(src), {k: v for k, v in names.items() if k != old}))
            new_entries.append((old, dict(entry, address=new,
                                          file=entry["file"].replace(".prefab.json", f"{chapter}.prefab.json"))))
        # each new entry right after its chapter-1 original (chapter 3 after chapter 2)
        for old, e in new_entries:
            if e["address"] in by_address:
                by_address[e["address"]].update(e)
            else:
                at = assets.index(by_address[old]) + (chapter - 1)
                assets.insert(at, e)
                by_address[e["address"]] = e
    save(cat_path, cat)


if __name__ == "__main__":
    main()
