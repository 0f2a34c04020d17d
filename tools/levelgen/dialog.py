#!/usr/bin/env python3
"""Writes the story levels' dialog timelines (content/levels/dialog/<level>.json) and
lists them in content/catalogue/levels.json.

    tools/levelgen/dialog.py

Each line is (speaker, text, waits for a tap). A line shows for 1 s plus 0.12 s per
character, the next starts 0.6 s after it; the timeline's director starts with the map.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
R, B, N = "小红", "小蓝", "旁白"

STORY = {
    # chapter 1, the dusk city: the world split in two, a voice calling from far away
    "L_1": [(N, "世界被分成了红与蓝两种颜色。", True),
            (R, "远处有人在喊我的名字……是小蓝！", False),
            (R, "和我同色的墙会挡住我，换个颜色就能穿过去。", True)],
    "L_2": [(R, "坑上的方块，只有和我同色时才踩得住。", True),
            (B, "小红，沿着光一直跑，我在城市的尽头。", False)],
    "L_3": [(N, "红色尖刺只伤红色的你，蓝色尖刺只伤蓝色的你。", True),
            (R, "那就在碰到之前，变成另一种颜色！", False)],
    "L_4": [(N, "弹簧会把你高高弹起，坑里的桥会在你靠近时升起。", True),
            (R, "小蓝的声音越来越近了。", False)],
    "L_5": [(R, "黄昏的城市快到头了……", False),
            (B, "再往前是旷野，我在那边等你。", True),
            (R, "我一定能跑到！", False)],
    # chapter 2, the wilds: the turn, who split the world and why
    "L_6": [(N, "减速带会让你慢下来，起跳要晚一点。", True),
            (R, "这里的路……好像是有人特意为我铺的。", False)],
    "L_7": [(N, "代谢尖刺每隔四秒变一次颜色，最稳妥的办法是跳过去。", True),
            (R, "小蓝，你为什么不过来找我？", False)],
    "L_8": [(N, "每拿到一个方块，就能在空中再跳一次：起跳后再按一下跳。", True),
            (B, "我过不去。红与蓝，是我亲手分开的。", True),
            (R, "什么？！", False),
            (B, "那天世界要崩塌，我把它撕成两半，才留住了你。", True)],
    "L_9": [(N, "碰到开关方块，颜色会立刻翻转，之后要马上换回来。", True),
            (R, "原来这条路，是他一块一块守住的。", False)],
    "L_10": [(R, "就算世界还要再分一次，我也要把它连起来。", True),
             (B, "那就跑吧，到山的另一边来。", False)],
    # chapter 3, the starlit heights: the colours closing up, the way to the meeting
    "L_11": [(N, "紫色的触碰尖刺碰到才会变化，跳过去就好。", True),
             (R, "红和蓝开始重叠了，我能感觉到。", False)],
    "L_12": [(N, "同一个坑上架着两种颜色的桥，在中间那段路上换色。", True),
             (B, "你每换一次颜色，裂缝就合上一点。", False)],
    "L_13": [(N, "弹簧会把你送上桥，起跳之前就要换好颜色。", True),
             (R, "我看见他了！就在星光下面！", False)],
    "L_14": [(B, "别看我，看脚下！", True),
             (R, "马上就到了……", False)],
    "L_15": [(R, "最后一段路了。", False),
             (N, "红与蓝在这里交汇。", True),
             (B, "我等你很久了，小红。", False)],
    # the meeting
    "F_1": [(B, "你终于来了，我一直在终点等你。", True),
            (R, "再坚持一下，就能见到你了！", False),
            (B, "这一次，我们一起把世界合起来。", False)],
}


def timeline(lines):
    clips, t = [], 1.0
    for i, (who, text, pause) in enumerate(lines):
        length = round(1.0 + 0.12 * len(text), 2)
        clips.append({"type": "DialogClip", "start": round(t, 2), "duration": length, "name": f"line {i + 1}",
                      "fields": {"DialogBehaviour": {"Name": who, "Content": text, "FontSize": 40,
                                                     "requirePause": pause, "duration": round(length * 0.8, 2)}}})
        t += length + 0.6
    return {"type": "TimelineAsset",
            "fields": {"duration": round(t, 2), "tracks": [{"type": "DialogTrack", "name": "Dialog", "clips": clips}]}}


def main():
    for level, lines in STORY.items():
        assert 2 <= len(lines) <= 4, level
        with open(os.path.join(ROOT, "content", "levels", "dialog", level + ".json"), "w", encoding="utf-8") as f:
            json.dump(timeline(lines), f, indent=1, ensure_ascii=False)
            f.write("\n")
    path = os.path.join(ROOT, "content", "catalogue", "levels.json")
    with open(path, encoding="utf-8") as f:
        cat = json.load(f)
    assets = [a for a in cat["assets"] if not a["address"].startswith("Dialog/")]
    at = next(i for i, a in enumerate(assets) if a["address"] == "CollectionConfig") + 1
    assets[at:at] = [{"address": f"Dialog/{level}", "file": f"../levels/dialog/{level}.json",
                      "type": "data:TimelineAsset"} for level in STORY]
    cat["assets"] = assets
    with open(path, "w", encoding="utf-8") as f:
        json.dump(cat, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
