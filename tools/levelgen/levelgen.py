#!/usr/bin/env python3
"""Composes the story levels' map modules from authored patterns, deterministically.

    tools/levelgen/levelgen.py [LEVEL ...]

writes content/maps/<level>/*.tmj, lists them in content/catalogue/levels.json and writes
content/scenes/<level>.scene (tools/levelgen/dialog.py writes the dialog lines).

Each pattern is a piece of floor with its obstacles and the cues that play it (written
as the map's "solution" layer); tools/levelgen/prove.sh then checks every module with the
solver at every speed (2 frames of slack for every cue, either entry colour) and
searches a new solution where the pattern's own cues do not pass.

A level's recipe names the mechanic it introduces (its modules open with it alone, on
open floor and with room to react) and the patterns it combines after that; the gaps
between patterns shrink as a chapter goes on. Every module needs the colour switch.
Units are tiles: 50 columns, 12 rows, the floor surface at map height 2.
"""
import json
import os
import random
import sys

W, H = 50, 12
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OTHER = {"red": "blue", "blue": "red"}


class Module:
    def __init__(self, name):
        self.name = name
        self.ground = [[0] * W for _ in range(H)]
        self.colour = {"red": [[0] * W for _ in range(H)], "blue": [[0] * W for _ in range(H)]}
        self.objects = []  # (template, x, map height of the centre)
        self.cues = []     # (x, action)
        self.points = []   # collection points (x, map height)
        self.x = 0
        self.end = 0       # where the last obstacle ended: a colour cue comes after it
        self.last_jump = -99  # x of the last jump cue

    def floor(self, a, b, h=2):
        for c in range(max(0, a), min(W, b)):
            for r in range(H - h, H):
                self.ground[r][c] = 1 if r == H - h else 2

    def tile(self, colour, c, h):  # a colour block whose top is at map height h
        self.colour[colour][H - h][c] = 11 if colour == "red" else 21

    def obj(self, t, x, h):
        self.objects.append((t, x, h))

    def cue(self, x, action):
        self.cues.append((round(x, 2), action))
        if action == "jump":
            self.last_jump = x

    def room(self, offset):
        # A jump lands about 7.6 units after it leaves the ground, at every speed: the next
        # take-off (the pattern's start plus offset) comes 8.3 after the last one, and 1.5
        # past the last obstacle, or more floor is laid first.
        # and from plain floor, 1.5 past the last obstacle
        need = max(self.last_jump + 8.3, self.end + 1.5) - (self.x + offset)
        if need > 0:
            self.flat(int(need) + 1)

    def colour_cue(self, a, lead, colour):
        # as early as the lead asks, but 1.5 units past the last obstacle (whose colour may
        # still matter until the character is off it)
        self.cue(max(a - lead, min(a - 1.5, self.end + 1.5)), colour)

    # -- patterns: each lays its piece from the cursor and moves the cursor past it --
    def flat(self, n):
        self.floor(self.x, self.x + n)
        if n >= 4 and self.x > 0:  # a cube on the run line, where no jump is due
            self.points.append((self.x + n / 2, 2.6))
        self.x += n

    def pit(self, w):
        self.room((w - 6.8) / 2)
        a = self.x
        self.cue(a + (w - 6.8) / 2, "jump")
        self.points.append((a + w / 2, 4.5))
        self.x += w
        self.end = self.x

    def spikes(self, n, kind="World/Spike"):
        self.room(-3.3 + (n - 1) * 0.5)
        a = self.x
        self.floor(a, a + n)
        for i in range(n):
            self.obj(kind, a + i + 0.5, 2.25)
        self.cue(a - 3.3 + (n - 1) * 0.5, "jump")
        self.points.append((a + n / 2, 5.0))
        self.x += n
        self.end = self.x

    def step(self, n):  # a ledge one unit up, run over, then down again
        self.room(-2.6)
        a = self.x
        self.floor(a, a + n, 3)
        self.cue(a - 2.6, "jump")
        self.points.append((a + n / 2, 3.6))
        self.x += n
        self.end = self.x

    def wall(self, colour, lead=4):  # a wall of one colour: pass it in the other
        a = self.x
        self.floor(a, a + 1)
        for h in range(3, 6):
            self.tile(colour, a, h)
        self.colour_cue(a, lead, OTHER[colour])
        self.x += 1
        self.end = self.x

    def bridge(self, colour, w, shallow=False, lead=4):  # a pit spanned by blocks of a colour
        a = self.x
        for c in range(a, a + w):
            self.tile(colour, c, 2)
            if shallow:
                self.ground[H - 1][c] = 2  # a trench one unit deep: a fall is a jump back out
        self.colour_cue(a, lead, colour)
        self.points.append((a + w / 2, 2.6))
        self.x += w
        self.end = self.x

    def colour_spikes(self, colour, n, lead=4):  # they kill while the character has their colour
        a = self.x
        self.floor(a, a + n)
        kind = "World/RedSpike" if colour == "red" else "World/BlueSpike"
        for i in range(n):
            self.obj(kind, a + i + 0.5, 2.25)
        self.colour_cue(a, lead, OTHER[colour])
        self.x += n
        self.end = self.x

    def spring(self, w):  # a spring, then a pit it carries the character over
        a = self.x
        self.floor(a, a + 1)
        self.obj("World/Spring", a + 0.5, 2.5)
        self.points.append((a + 5, 6.5))
        self.floor(a + 1, a + 2)
        self.x += 2 + w
        self.floor(self.x, self.x + 10)  # a spring flies up to 14 units: land on open floor
        self.x += 10
        self.end = self.x

    def mover(self):  # a two-wide pit the mover rises into
        a = self.x
        self.obj("World/Mover", a + 1, 1.75)
        self.x += 2
        self.end = self.x

    def bump_spike(self):  # a speed bump, then a spike taken at the slower speed
        self.room(2.6)
        a = self.x
        self.floor(a, a + 6)
        self.obj("World/SpeedBump", a + 0.5, 2.25)
        self.obj("World/Spike", a + 4.5, 2.25)
        self.cue(a + 2.6, "jump")
        self.x += 6
        self.end = self.x

    def metabolic(self, n=1):
        self.room(-3.3 + (n - 1) * 0.5)
        a = self.x
        self.floor(a, a + n)
        for i in range(n):
            self.obj("World/MetabolicSpike", a + i + 0.5, 2.25)
        self.cue(a - 3.3 + (n - 1) * 0.5, "jump")
        self.x += n
        self.end = self.x

    def touch(self, n=1):  # touch spikes: jumped over, they never change
        self.room(-3.3 + (n - 1) * 0.5)
        a = self.x
        self.floor(a, a + n)
        for i in range(n):
            self.obj("World/TouchSpike", a + i + 0.5, 2.25)
        self.cue(a - 3.3 + (n - 1) * 0.5, "jump")
        self.points.append((a + n / 2, 5.0))
        self.x += n
        self.end = self.x

    def ledge(self, colour, lead=4):  # a two-wide pit, a run of blocks of a colour, a two-wide pit
        self.room(-2.4)
        a = self.x
        for c in range(a + 2, a + 10):
            self.tile(colour, c, 2)
        self.colour_cue(a, lead, colour)
        self.cue(a - 2.4, "jump")
        self.cue(a + 7.6, "jump")
        self.points.append((a + 6, 2.6))
        self.x += 12
        self.end = self.x

    def onoff(self, colour):  # an OnOff block turns the character; the bridge after asks for a colour
        a = self.x
        self.floor(a, a + 4)
        self.obj("World/OnOff", a + 0.5, 2.5)
        self.end = a + 1
        self.x += 4
        self.bridge(colour, 7)

    def double_bridge(self, colour):  # blocks of one colour, three of floor, blocks of the other
        a = self.x
        self.bridge(colour, 5)
        self.floor(self.x, self.x + 3)
        self.x += 3
        self.bridge(OTHER[colour], 5, lead=2)
        assert self.x == a + 13

    def spring_bridge(self, colour):  # a spring over a pit, landing on blocks of a colour
        a = self.x
        self.floor(a, a + 2)
        self.colour_cue(a, 4, colour)
        self.obj("World/Spring", a + 0.5, 2.5)
        for c in range(a + 8, a + 18):
            self.tile(colour, c, 2)
        self.points.append((a + 5, 6.5))
        self.x += 18
        self.floor(self.x, self.x + 4)
        self.x += 4
        self.end = self.x

    # -- mid-air jumps: each lays its own cube on the run line first, so the jump it needs is
    # in stock whatever came before (a player entering with none collects it; spare stock
    # changes nothing). A single jump falls short at every speed.
    def stock(self, lead):
        # floor before the take-off (lead units before the cursor) with the cube on it,
        # clear of the last landing
        self.room(-lead - 1.5)
        # and past where a jump over the end of the module before may still be in the air
        if self.x - lead - 0.5 < 8.5:
            self.flat(int(8.5 - (self.x - lead - 0.5)) + 1)
        self.obj("World/Collectable", self.x - lead - 0.5, 2.6)

    def air_pit(self, w=9):  # a pit too wide for one jump: jump at its edge, jump again over it
        self.stock(3)
        a = self.x
        self.cue(a - 1.2, "jump")
        self.cue(a + 2.5, "airjump")
        self.points.append((a + w / 2, 6.0))
        self.x += w
        self.end = self.x
        self.last_jump = a + 6.4  # the flight lands about 13 past its take-off

    def air_ledge(self, n=8, up=4):  # a ledge higher than one jump reaches (but at the lowest speed); then down again
        self.stock(7.5)
        a = self.x
        self.floor(a, a + n, 2 + up)
        # a second cube at the foot of the wall, under the flight of a climb that works: a
        # player stopped against the wall with no stock left picks it up and climbs from there
        self.obj("World/Collectable", a - 0.5, 2.6)
        self.cue(a - 6.6, "jump")
        self.cue(a - 4.2, "airjump")
        self.points.append((a + n / 2, 2.6 + up))
        self.x += n
        self.end = self.x
        self.last_jump = a + n - 3  # dropping off lands about 4.5 past the edge

    def air_colour(self, colour, w=8):  # over spikes of a colour, jump twice and turn it in flight:
        # the far side of the pit is blocks of that colour
        self.stock(5)
        a = self.x
        other = OTHER[colour]
        kind = "World/RedSpike" if colour == "red" else "World/BlueSpike"
        for i in range(2):
            self.obj(kind, a - 2 + i + 0.5, 2.25)
        self.cue(min(a - 4.5, max(self.end + 1.5, a - 6)), other)
        self.cue(a - 1.2, "jump")
        self.cue(a + 2.5, "airjump")
        self.cue(a + 4.0, colour)
        for c in range(a + w, a + w + 6):
            self.tile(colour, c, 2)
        self.points.append((a + w / 2, 6.0))
        self.x += w + 6
        self.end = self.x
        self.last_jump = self.x - 1.2

    # -- output --
    def write(self, path):
        def tiles(grid):
            return [v for row in grid for v in row]
        layers = [{"id": 1, "name": "Ground", "type": "tilelayer", "x": 0, "y": 0, "width": W, "height": H,
                   "opacity": 1, "visible": True, "properties": [{"name": "color", "type": "string", "value": "none"}],
                   "data": tiles(self.ground)}]
        lid = 2
        for colour in ("red", "blue"):
            if any(any(r) for r in self.colour[colour]):
                layers.append({"id": lid, "name": colour.capitalize(), "type": "tilelayer", "x": 0, "y": 0,
                               "width": W, "height": H, "opacity": 1, "visible": True,
                               "properties": [{"name": "color", "type": "string", "value": colour}],
                               "data": tiles(self.colour[colour])})
                lid += 1
        objs, oid = [], 1
        for t, x, h in self.objects + [("World/CollectionPoint", x, h) for x, h in self.points]:
            objs.append({"id": oid, "name": t.split("/")[1], "x": round(x * 100, 1), "y": round((H - h) * 100, 1),
                         "width": 0, "height": 0, "rotation": 0, "visible": True, "point": True, "type": t})
            oid += 1
        layers.append({"id": lid, "name": "Objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1,
                       "visible": True, "draworder": "topdown", "objects": objs})
        lid += 1
        cues = []
        for x, action in sorted(self.cues):
            cues.append({"id": oid, "name": action, "type": "AutoplayCue", "point": True, "x": round(x * 100, 1),
                         "y": (H - 3) * 100, "width": 0, "height": 0, "rotation": 0, "visible": True,
                         "properties": [{"name": "action", "type": "string", "value": action}]})
            oid += 1
        layers.append({"id": lid, "name": "solution", "type": "objectgroup", "draworder": "index", "opacity": 1,
                       "visible": True, "x": 0, "y": 0, "objects": cues})
        m = {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
             "renderorder": "right-down", "infinite": False, "width": W, "height": H, "tilewidth": 100,
             "tileheight": 100, "nextlayerid": lid + 1, "nextobjectid": oid,
             "properties": [{"name": "pixelsPerUnit", "type": "float", "value": 100},
                            {"name": "components", "type": "string", "value": "MapModuel"}],
             # only the tilesets the map uses: Debian's Tiled gives an unused one the next
             # tileset's first id on save
             "tilesets": [{"firstgid": 1, "source": "../../shared/tiles/Ground.tsj"}] +
                         [{"firstgid": g, "source": f"../../shared/tiles/{n}.tsj"}
                          for g, n in ((11, "Red"), (21, "Blue")) if any(l["name"] == n for l in layers)],
             "layers": layers}
        with open(path, "w", encoding="utf-8") as f:
            json.dump(m, f, indent=1, ensure_ascii=False)
            f.write("\n")


# Patterns by name: (width taken, how to lay it). A colour argument is picked per use.
def P(name, rng):
    c = rng.choice(["red", "blue"])
    return {
        "pit3": (3, lambda m: m.pit(3)),
        "pit4": (4, lambda m: m.pit(4)),
        "spike": (1, lambda m: m.spikes(1)),
        "spike2": (2, lambda m: m.spikes(2)),
        "step": (5, lambda m: m.step(5)),
        "wall": (1, lambda m: m.wall(c)),
        "wall_tight": (1, lambda m: m.wall(c, lead=3)),
        "trench": (6, lambda m: m.bridge(c, 6, shallow=True)),
        "bridge": (7, lambda m: m.bridge(c, 7)),
        "bridge_tight": (8, lambda m: m.bridge(c, 8, lead=3)),
        "cspike": (1, lambda m: m.colour_spikes(c, 1)),
        "cspike3": (3, lambda m: m.colour_spikes(c, 3)),
        "spring": (18, lambda m: m.spring(6)),
        "mover": (2, lambda m: m.mover()),
        "bump": (6, lambda m: m.bump_spike()),
        "metabolic": (1, lambda m: m.metabolic(1)),
        "metabolic2": (2, lambda m: m.metabolic(2)),
        "touch": (1, lambda m: m.touch(1)),
        "touch2": (2, lambda m: m.touch(2)),
        "ledge": (12, lambda m: m.ledge(c)),
        "onoff": (11, lambda m: m.onoff(c)),
        "dbridge": (13, lambda m: m.double_bridge(c)),
        "spring_bridge": (22, lambda m: m.spring_bridge(c)),
        "air_pit": (14, lambda m: m.air_pit()),
        "air_ledge": (16, lambda m: m.air_ledge()),
        "air_colour": (20, lambda m: m.air_colour(c)),
    }[name]


# Per level: the pattern it introduces (each module opens with it, alone), the patterns it
# combines after that, modules, the floor between patterns (most, least) and the cues per
# module it aims at (a chapter rises, the next starts a little easier).
LEVELS = {
    # chapter 1: the switch against walls, bridges, colour spikes, then springs and movers
    "L_1": ("wall", ["wall", "pit3", "spike", "wall"], 10, (10, 8), 2.5),
    "L_2": ("trench", ["bridge", "wall", "pit3", "spike", "trench"], 10, (8, 5), 3.0),
    "L_3": ("cspike", ["cspike", "cspike3", "bridge", "wall", "pit4", "spike2", "step"], 10, (6, 4), 3.5),
    "L_4": ("spring", ["mover", "cspike", "wall", "pit3", "step", "spike"], 10, (4, 3), 4.0),
    "L_5": ("bridge_tight", ["bridge_tight", "wall_tight", "cspike3", "spring", "mover", "pit4", "spike2", "step"], 10,
            (5, 3), 4.5),
    # chapter 2: speed bumps, metabolic spikes, ledges of a colour and the mid-air jump
    # (L_8: half its modules open with the high ledge, whose miss is only a stop), OnOff
    "L_6": ("bump", ["bump", "wall", "bridge", "pit3", "spike", "mover"], 10, (8, 6), 3.5),
    "L_7": ("metabolic", ["metabolic", "bump", "bridge", "wall", "pit3", "cspike"], 10, (6, 4), 4.0),
    "L_8": (["ledge", "air_ledge"], ["ledge", "metabolic", "wall", "bridge", "step", "pit4", "cspike"], 10, (6, 4), 4.5),
    "L_9": ("onoff", ["onoff", "ledge", "wall", "bump", "pit3", "spike2", "air_ledge", "air_pit"], 10, (4, 3), 5.5),
    "L_10": ("ledge", ["onoff", "ledge", "metabolic2", "bump", "cspike3", "wall_tight", "spring", "pit4", "spike2",
                       "air_pit", "air_colour"], 10, (5, 3), 5.5),
    # chapter 3: touch spikes, both colours over one pit, springs onto blocks, all of it (L_15
    # opens every module with the turn of colour in a double flight)
    "L_11": ("touch", ["touch", "bridge", "cspike", "mover", "step", "metabolic", "wall", "air_pit"], 11, (6, 5), 4.0),
    "L_12": ("dbridge", ["dbridge", "touch", "ledge", "wall", "bump", "pit4", "air_ledge", "air_pit"], 11, (5, 4), 5.0),
    "L_13": ("spring_bridge", ["touch", "touch2", "cspike", "wall_tight", "metabolic", "spike2", "air_pit"], 11, (4, 3),
             5.5),
    "L_14": ("metabolic2", ["metabolic2", "touch2", "dbridge", "ledge", "onoff", "bump", "wall_tight", "spike2",
                            "air_colour", "air_pit"], 11, (5, 4), 5.5),
    "L_15": ("air_colour", ["dbridge", "ledge", "onoff", "metabolic2", "touch2", "cspike3", "wall_tight", "bridge_tight",
                         "pit4", "spike2", "bump", "air_colour", "air_ledge"], 11, (3, 3), 6.5),
    # the meeting: each module opens with one of the campaign's mechanics (the mid-air jump
    # three times over) and combines the rest after it
    "F_1": (["air_pit", "spring_bridge", "dbridge", "air_colour", "onoff", "air_ledge", "ledge", "metabolic2", "touch2",
             "bridge_tight"],
            ["wall_tight", "cspike3", "pit4", "spike2", "bump", "mover", "touch2", "metabolic", "ledge", "dbridge",
             "air_pit", "air_colour", "step"], 10, (4, 3), 6.0),
}


# The mid-air jump patterns come three times in a pool: they are wide, and a module fits
# only two or three patterns after its opening one.
AIR = ("air_pit", "air_ledge", "air_colour")


def colour_needs(m):
    return any(a in ("red", "blue") for _, a in m.cues)


def build(level, index, recipe, attempt=0):
    intro, pool, _, (most, least), _ = recipe
    pool = [p for p in pool for _ in range(3 if p in AIR else 1)]
    rng = random.Random(f"{level}-{index}-{attempt}")
    name = f"{level}_{chr(ord('a') + index)}"
    m = Module(name)
    m.flat(4)
    # the new mechanic alone, with open floor before and after (a list: the modules take
    # its entries in turn)
    if isinstance(intro, list):
        intro = intro[index % len(intro)]
    width, lay = P(intro, rng)
    m.flat(3)
    lay(m)
    # a cube placed past it, on the run line, beyond the level's spawned count: collected
    # cubes over that count are the ones the save file keeps
    m.obj("World/Collectable", m.x + 1.5, 2.6)
    m.flat(least if intro.startswith("spring") else most)  # a spring lays its own landing floor
    # then combined; the gaps shrink along the module
    while True:
        gap = rng.randint(least, most)
        width, lay = P(rng.choice(pool), rng)
        extra = max(0, int(max(m.last_jump + 8.3, m.end + 1.5) - m.x) + 4)  # floor room() may lay first
        if m.x + width + gap + 4 + extra > W:
            break
        lay(m)
        m.flat(gap)
    assert m.x <= W - 3, name
    m.floor(m.x, W)
    for k in range(3 - len(m.points)):  # three places for a cube at least, on the closing floor
        m.points.append((W - 1.5 - k, 2.6))
    m.x = W
    return m


def best(level, index, recipe):
    """Of sixteen draws, the one whose inputs come nearest the level's target (cues per
    module: the difficulty curve rises through a chapter), among those that need the switch."""
    target = recipe[4] + (0.25 if index % 2 else -0.25)  # halves fall either way in turn
    found = None

    def off(m):  # a draw with a mid-air jump counts as most of a cue nearer, in turn
        air = index % 2 == 0 and any(p in AIR for p in recipe[1]) and any(a == "airjump" for _, a in m.cues)
        return abs(len(m.cues) - target) - (0.75 if air else 0)
    for attempt in range(16):
        m = build(level, index, recipe, attempt)
        if colour_needs(m) and (found is None or off(m) < off(found)):
            found = m
    assert found, level
    return found


def catalogue(level, names):
    """Lists the level's modules in content/catalogue/levels.json, in place of its old ones."""
    path = os.path.join(ROOT, "content", "catalogue", "levels.json")
    with open(path, encoding="utf-8") as f:
        cat = json.load(f)
    assets = cat["assets"]
    old = [i for i, a in enumerate(assets) if level in a.get("labels", []) and "Maps" in a.get("labels", [])]
    at = old[0] if old else next((i for i, a in enumerate(assets) if "F_1" in a.get("labels", [])), len(assets))
    assets[:] = [a for i, a in enumerate(assets) if i not in old]
    new = [{"address": f"Maps/{n}", "file": f"../maps/{level}/{n}.tmj", "type": "template", "labels": [level, "Maps"]}
           for n in names]
    assets[at:at] = new
    with open(path, "w", encoding="utf-8") as f:
        json.dump(cat, f, indent=1, ensure_ascii=False)
        f.write("\n")


def chapter(level):
    return (int(level[2:]) - 1) // 5 + 1


def scene(level):
    """Writes content/scenes/<level>.scene: the story level blocks, its dialog, and for the
    second and third chapter their own tune and scenery (tools/levelgen/scenery.py)."""
    n = chapter(level)
    audio = {"prefab": "Audio/Manager"}
    if n > 1:
        audio["overrides"] = {"AudioManager": {"AudioEvents": [f"Audio/LevelMusic{n}", "Audio/Jump", "Audio/Switch",
                                                               "Audio/Dead"]}}
    objects = [
        {"prefab": "Level/Logger"},
        {"prefab": "Level/GameManager"},
        {"prefab": "Level/Camera" + (str(n) if n > 1 else "")},
        {"name": "zero", "transform": {"position": [0, -3.0, 0]}},
        {"prefab": "UI/InGame"},
        audio,
        {"prefab": "Level/Collect", "overrides": {"CollectManager": {"collectionConfig": "CollectionConfig"}}},
        {"prefab": "Scenery/CloseShots" + (str(n) if n > 1 else ""), "transform": {"position": [0, -1.0, 0]}},
        {"name": "Map", "components": [{"type": "MapGenerator", "fields": {"roomLength": 50, "linkLength": 30}}]},
        {"name": "Timeline", "components": [{"type": "PlayableDirector",
                                              "fields": {"playableAsset": f"Dialog/{level}", "playOnAwake": False,
                                                         "timeUpdateMode": 0, "extrapolationMode": 0}}]},
    ]
    with open(os.path.join(ROOT, "content", "scenes", level + ".scene"), "w", encoding="utf-8") as f:
        json.dump({"settings": {}, "objects": objects}, f, indent=1, ensure_ascii=False)


def main(levels):
    for level in levels or LEVELS:
        recipe = LEVELS[level]
        folder = os.path.join(ROOT, "content", "maps", level)
        os.makedirs(folder, exist_ok=True)
        for f in os.listdir(folder):
            if f.endswith(".tmj"):
                os.remove(os.path.join(folder, f))
        for i in range(recipe[2]):
            m = best(level, i, recipe)
            m.write(os.path.join(folder, m.name + ".tmj"))
            print(m.name, len(m.cues), "cues")
        catalogue(level, [f"{level}_{chr(ord('a') + i)}" for i in range(recipe[2])])
        if level.startswith("L_"):  # F_1's scene is authored: the meeting at its end
            scene(level)


if __name__ == "__main__":
    main(sys.argv[1:])
