#!/usr/bin/env python3
"""Writes the second and third chapters' scenery: their own pictures and templates.

    tools/levelgen/scenery.py

Chapter 1 is the dusk city of content/art/scenery/ (hand-written SVG). Chapters 2 and 3
are drawn by scenery_art.py into the same file names with the suffix _2 / _3 and the same
sizes, so the templates and the parallax place them as chapter 1's:

- chapter 2, the wilds at dawn: a dawn sky (low sun, long clouds lit from below), far
  misty mountains over rolling hills with groves, a near forest edge of round-topped firs,
  shrubs and boulders; props a mossy boulder with ferns and mushrooms (prop_bush_2), a
  young birch (prop_lamp_2), a wooden signpost (prop_sign_2), a big fir (prop_tree_2);
  aircraft a float plane (aircraft_plane_2) and a hot-air balloon behind a flock of birds
  (aircraft_blimp_2).
- chapter 3, the starlit heights: a night sky (stars, the milky way, a full moon, a
  comet), far snowy peaks in two ranges, near cliffs with pagodas, an observatory and
  huts with lit windows; props a crystal cluster (prop_bush_3), a post with a paper
  lantern and prayer flags (prop_lamp_3), a cairn (prop_sign_3), a line of prayer flags
  (prop_tree_3); aircraft a satellite (aircraft_plane_3) and three sky lanterns
  (aircraft_blimp_3).

The templates Scenery/Background2, Scenery/CloseShots2, Scenery/AirCraft2, Level/Camera2
(and 3) are chapter 1's with the chapter's pictures, listed in
content/catalogue/shared.json; the deep ground under the play field gets the chapter's
tint.

Colour-blind safety as in chapter 1: scenery in muted tones kept far in lightness from
the game's red (#E8404A) and blue (#2F7BEA) (see scenery_art.py); only the aircraft
carry red and blue, in chapter 1's shapes (red stripes, blue dots and squares).
Deterministic: a rerun writes the same bytes.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenery_art  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ART = os.path.join(ROOT, "content", "art", "scenery")
SHARED = os.path.join(ROOT, "content", "shared")

PICTURES = ["bg_sky", "bg_far", "bg_near", "prop_bush", "prop_lamp", "prop_sign", "prop_tree", "aircraft_blimp",
            "aircraft_plane"]

# the deep ground under the play field (Scenery/Background's "Deep" row), per chapter
DEEP_TINT = {2: [0.27, 0.33, 0.3, 1], 3: [0.22, 0.25, 0.4, 1]}


def tint_deep(data, chapter):
    for child in data.get("children", []):
        if child.get("name") == "Deep":
            for tile in child.get("children", []):
                for comp in tile.get("components", []):
                    if comp.get("type") == "SpriteRenderer" and "color" in comp.get("fields", {}):
                        comp["fields"]["color"] = DEEP_TINT[chapter]
    return data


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
            with open(os.path.join(ART, f"{p}_{chapter}.svg"), "w", encoding="utf-8") as f:
                f.write(scenery_art.PICTURES[chapter][p]())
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
            data = renamed(load(src), {k: v for k, v in names.items() if k != old})
            save(out, tint_deep(data, chapter) if old == "Scenery/Background" else data)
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
