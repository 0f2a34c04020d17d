#!/usr/bin/env python3
"""Writes Tutorial_4: the obstacles the first three tutorials leave to the story levels
(speed bumps, movers, metabolic spikes, OnOff blocks), each alone, after a hint that stops
the character and says what it does.

    tools/levelgen/tutorial.py      # content/maps/Tutorial_4/, scenes/Tutorial_4.scene
"""
import copy
import json
import os

import levelgen

ROOT = levelgen.ROOT
LENGTH = 92

# (hint x, text): each stops the character until the jump button (or a tap on the right)
HINTS = [
    (8, "黄色的是减速带：跑过去会慢下来一会儿，跳得也没那么远\\n按空格键或点击屏幕右半边继续"),
    (27, "前面的坑里藏着一座桥，你跑近时它会升起来，不用按键\\n按空格键或点击屏幕右半边继续"),
    (42, "代谢尖刺每四秒换一次颜色，和你同色时才会伤人\\n最稳妥的办法是跳过去：按空格键或点击屏幕右半边继续"),
    (58, "碰到开关方块，你的颜色会立刻翻转\\n前面的墙和你同色就过不去，记得换回来：按空格键或点击屏幕右半边继续"),
]


def main():
    levelgen.W = LENGTH
    m = levelgen.Module("Tutorial_4_map")
    m.flat(14)
    m.bump_spike()                      # bump at 14, spike at 18: jump at 16.6, slower
    m.flat(15)                          # hint 2 at 27
    m.mover()                           # the pit at 35
    m.flat(13)                          # hint 3 at 42
    m.metabolic(1)                      # at 50: jump at 46.7
    m.flat(12)                          # hint 4 at 58
    a = m.x                             # the OnOff block, then a red wall passed in blue
    m.floor(a, a + 8)
    m.obj("World/OnOff", a + 0.5, 2.5)
    m.end = a + 1
    m.x = a + 8
    m.wall("red")
    m.floor(m.x, LENGTH)
    m.obj("World/Goal", 85.5, 3.0)
    folder = os.path.join(ROOT, "content", "maps", "Tutorial_4")
    os.makedirs(folder, exist_ok=True)
    m.write(os.path.join(folder, "Tutorial_4_map.tmj"))

    scenes = os.path.join(ROOT, "content", "scenes")
    with open(os.path.join(scenes, "Tutorial_3.scene"), encoding="utf-8") as f:
        t3 = json.load(f)
    objects = []
    hint = None
    for o in t3["objects"]:
        if o.get("name") == "JumpStock":
            continue  # no items here
        if o.get("prefab") == "Maps/Tutorial_3":
            o = dict(o, prefab="Maps/Tutorial_4")
        if o.get("name") == "1":
            hint = hint or o
            continue
        objects.append(o)
    for x, text in HINTS:
        h = copy.deepcopy(hint)
        h["transform"]["position"][0] = x
        h["components"][1]["fields"]["text"] = text.replace("\\n", "\n")
        objects.append(h)
    with open(os.path.join(scenes, "Tutorial_4.scene"), "w", encoding="utf-8") as f:
        json.dump(dict(t3, objects=objects), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
