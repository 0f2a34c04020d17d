#!/usr/bin/env python3
"""Writes solutions found by `solve` into their Tiled maps.

    build/solve Maps/L_1_a > /tmp/L_1_a.json
    tools/solve/store.py /tmp/L_1_a.json [more.json ...]

Each map gets (or has replaced) an object layer "solution" of point objects of class
AutoplayCue with the properties action and speeds, at the step's x on the floor row.
"""
import json
import sys


def store(sol):
    path = sol["file"]
    with open(path, encoding="utf-8") as f:
        m = json.load(f)
    layers = [l for l in m["layers"] if not (l["type"] == "objectgroup" and l["name"] == "solution")]
    tile = m["tilewidth"]
    floor_y = (m["height"] - 3) * m["tileheight"]  # one row above the floor surface
    objects = []
    next_id = m.get("nextobjectid", 1)
    for st in sol["steps"]:
        props = [{"name": "action", "type": "string", "value": st["action"]}]
        if st.get("speeds"):
            props.append({"name": "speeds", "type": "string", "value": st["speeds"]})
        objects.append({
            "id": next_id, "name": st["action"], "type": "AutoplayCue", "point": True,
            "x": round(st["x"] * tile, 1), "y": floor_y, "width": 0, "height": 0, "rotation": 0,
            "visible": True, "properties": props})
        next_id += 1
    layer_id = m.get("nextlayerid", len(layers) + 1)
    layers.append({"id": layer_id, "name": "solution", "type": "objectgroup", "draworder": "index",
                   "opacity": 1, "visible": True, "x": 0, "y": 0, "objects": objects})
    m["layers"] = layers
    m["nextlayerid"] = layer_id + 1
    m["nextobjectid"] = next_id
    with open(path, "w", encoding="utf-8") as f:
        json.dump(m, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{path}: {len(objects)} steps")


for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as f:
        store(json.load(f))
