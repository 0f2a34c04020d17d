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
LENGTH = 96

# (hint x, text). A hint stops the character until its button: the jump button (or a tap
# on the right half), which jumps as well. So an informational hint stands 12 units or
# more before its obstacle (the jump lands before it), and the metabolic spike's hint
# right in front of it (the press is the jump over it), as Tutorial_3 does.
HINTS = [
    (6, "黄色的是减速带：跑过去会慢下来一会儿，跳得也没那么远\n按空格键或点击屏幕右半边继续"),
    (28, "前面的坑里藏着一座桥，你跑近时它会升起来，不用按键\n按空格键或点击屏幕右半边继续"),
    (57, "代谢尖刺每四秒换一次颜色，和你同色时才会伤人\n最稳妥的办法是跳过去：按空格键或点击屏幕右半边跳跃"),
    (64, "碰到开关方块，你的颜色会立刻翻转：红色的你会变成蓝色\n红墙就挡不住蓝色的你了：按空格键或点击屏幕右半边继续"),
]


def main():
    levelgen.W = LENGTH
    m = levelgen.Module("Tutorial_4_map")
    m.flat(20)
    m.floor(20, 24)
    m.obj("World/SpeedBump", 20.5, 2.25)    # slows the run for a second; nothing to press
    m.x = 24
    m.flat(18)
    m.mover()                               # the pit at 42 and 43 fills as the character comes
    m.flat(16)
    m.floor(m.x, m.x + 1)
    m.obj("World/MetabolicSpike", m.x + 0.5, 2.25)  # at 60: the hint at 57 is the jump
    m.x += 1
    m.flat(15)
    a = m.x                                 # 76: the OnOff block, then a red wall at 84
    m.floor(a, a + 8)
    m.obj("World/OnOff", a + 0.5, 2.5)
    m.end = a + 1
    m.x = a + 8
    m.wall("red")
    m.floor(m.x, LENGTH)
    m.obj("World/Goal", 90.5, 3.0)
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
