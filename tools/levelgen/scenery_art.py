"""The second and third chapters' scenery pictures, drawn from code (see scenery.py).

Every picture is a function returning SVG text; nothing random but a fixed-seed
random.Random, so a rerun writes the same bytes. Sizes match chapter 1's files (the
templates place them by those sizes): sky 2592 x 1080 (screen-fixed: a 1920 x 1080
picture and, beyond each of its edges, 336 px of that edge mirrored, for screens up to
2.4:1; see wide_sky), far layer
1920 x 540 and near layer 1920 x 400 (both tile horizontally: every shape that crosses
an edge is drawn again one width over, ridges are periodic in x), props and aircraft
as listed in content/art/ART.md. Only what nanosvg draws: paths, circles, ellipses,
rects, linear and radial gradients; no clipping, so stripes are clipped here.

Where a picture shows in play (chapter 1 too): the far layer's rows 80..420 and the near
layer's rows 40..240 are above the floor line; the rest hides behind the ground.

Lightness (luma 0.3 R + 0.59 G + 0.11 B): the game's red #E8404A and blue #2F7BEA are
both about 113. Scenery stays below about 85 (silhouettes) or above about 140 (haze,
snow, lit windows), so a red or blue thing in front always stands out in brightness,
not only in hue. The aircraft keep chapter 1's liveries: red = diagonal stripes and
rounded corners, blue = dots and squares.
"""
import math
import random

W = 1920


def n(v):
    """A coordinate with at most one decimal, no trailing zero."""
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def svg(w, h, body, defs=""):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
    if defs:
        head += f"<defs>{defs}</defs>\n"
    return head + "".join(body) + "\n</svg>\n"


# (2592 - 1920) / 2: the sky a 2.4:1 screen shows beyond each edge of a 16:9 one
SKY_MARGIN = 336


def wide_sky(body, defs):
    """A 1920 x 1080 sky (its shapes and gradients) widened to 2592 x 1080: the picture in
    the middle and, on each side, the picture mirrored about its edge, so the margins
    continue it without a seam and nothing (a sun, a moon) shows twice on a 16:9 screen."""
    m = SKY_MARGIN
    wide = W + 2 * m
    return svg(wide, 1080, [f'<g transform="translate({m} 0)">{body}</g>',
                            f'<g transform="matrix(-1 0 0 1 {m} 0)">{body}</g>',
                            f'<g transform="matrix(-1 0 0 1 {2 * W + m} 0)">{body}</g>'], defs)


def poly(points, fill, extra=""):
    d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in points) + " Z"
    return f'<path d="{d}" fill="{fill}"{extra}/>'


def rounded(points, fill, r=6, extra=""):
    """A polygon with its corners rounded by a stroke of its own colour."""
    return poly(points, fill, f' stroke="{fill}" stroke-width="{n(r)}" stroke-linejoin="round"{extra}')


def circle(x, y, r, fill, extra=""):
    return f'<circle cx="{n(x)}" cy="{n(y)}" r="{n(r)}" fill="{fill}"{extra}/>'


def ellipse(x, y, rx, ry, fill, extra=""):
    return f'<ellipse cx="{n(x)}" cy="{n(y)}" rx="{n(rx)}" ry="{n(ry)}" fill="{fill}"{extra}/>'


def rect(x, y, w, h, fill, extra=""):
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" fill="{fill}"{extra}/>'


def line(x1, y1, x2, y2, stroke, width, extra=""):
    return (f'<path d="M{n(x1)} {n(y1)} L{n(x2)} {n(y2)}" stroke="{stroke}" stroke-width="{n(width)}" '
            f'stroke-linecap="round" fill="none"{extra}/>')


def wrapped(x, half, draw):
    """draw(x) and again one tile width over where the shape crosses an edge."""
    out = [draw(x)]
    if x - half < 0:
        out.append(draw(x + W))
    if x + half > W:
        out.append(draw(x - W))
    return "".join(out)


def wrap_dx(x, cx):
    return (x - cx + W / 2) % W - W / 2


def periodic(x, waves):
    """Sum of sines with whole periods over the tile: the same height at 0 and W."""
    return sum(a * math.sin(2 * math.pi * k * x / W + p) for k, a, p in waves)


def peak_y(x, peak):
    """A mountain: straight flanks of slope k meeting in a round top of radius about c."""
    cx, top, k, c = peak
    dx = wrap_dx(x, cx)
    return top + k * (math.sqrt(dx * dx + c * c) - c)


def ridge(peaks, base, waves=(), step=8):
    """Heights along the tile: the highest of the peaks and a rolling base line."""
    xs = list(range(0, W + 1, step))
    ys, owner = [], []
    for x in xs:
        xx = x % W
        best, who = base + periodic(xx, waves), -1
        for i, p in enumerate(peaks):
            y = peak_y(xx, p)
            if y < best:
                best, who = y, i
        ys.append(best)
        owner.append(who)
    return xs, ys, owner


def ridge_path(xs, ys, bottom, fill, extra=""):
    pts = [(xs[0], bottom)] + list(zip(xs, ys)) + [(xs[-1], bottom)]
    return poly(pts, fill, extra)


def clip(subject, a, b, c):
    """Sutherland-Hodgman: the part of the polygon where a*x + b*y <= c."""
    out = []
    for i, p in enumerate(subject):
        q = subject[(i + 1) % len(subject)]
        fp, fq = a * p[0] + b * p[1] - c, a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0 < fq) or (fq < 0 < fp):
            t = fp / (fp - fq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def stripes(shape, colour, width=7, gap=7, extra=""):
    """Diagonal bands (down to the left) across a polygon, cut to it."""
    xs = [p[0] + p[1] for p in shape]
    out = []
    s = math.floor(min(xs) / (width + gap)) * (width + gap)
    while s < max(xs):
        # band s <= x + y <= s + width
        part = clip(clip(shape, -1, -1, -s), 1, 1, s + width)
        if len(part) >= 3:
            out.append(poly(part, colour, extra))
        s += width + gap
    return "".join(out)


def inside(pt, shape):
    x, y = pt
    hit = False
    for i, p in enumerate(shape):
        q = shape[i - 1]
        if (p[1] > y) != (q[1] > y) and x < (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]) + p[0]:
            hit = not hit
    return hit


def dots(shape, colour, pitch=14, r=3.4, margin=6):
    """Blue's pattern: dots and small squares in turn, only where they fit inside."""
    xs, ys = [p[0] for p in shape], [p[1] for p in shape]
    out = []
    row = 0
    y = min(ys) + pitch / 2
    while y < max(ys):
        col = 0
        x = min(xs) + pitch / 2 + (pitch / 2 if row % 2 else 0)
        while x < max(xs):
            if all(inside((x + dx, y + dy), shape) for dx, dy in ((margin, 0), (-margin, 0), (0, margin), (0, -margin))):
                if (row + col) % 2:
                    out.append(rect(x - r, y - r, 2 * r, 2 * r, colour))
                else:
                    out.append(circle(x, y, r, colour))
            x += pitch
            col += 1
        y += pitch
        row += 1
    return "".join(out)


def grad(id_, stops, x2="0%", y2="100%"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def snow_caps(xs, ys, owner, peaks, depth, colour, shade, rng):
    """Snow over each peak's top: from the ridge down to a ragged line `depth` under
    the summit; the flank away from the light (right) in the shade colour."""
    jag = [rng.uniform(-1, 1) for _ in xs]
    jag[-1] = jag[0]  # the tile's two edges meet
    edge = lambda i: 8 * math.sin(2 * math.pi * 27 * xs[i] / W) + 6 * jag[i]
    runs, i = [], 0
    while i < len(xs):
        o = owner[i]
        if o >= 0 and ys[i] < peaks[o][1] + depth[o]:
            j = i
            while j + 1 < len(xs) and owner[j + 1] == o and ys[j + 1] < peaks[o][1] + depth[o]:
                j += 1
            if j > i:
                runs.append((i, j, o))
            i = j + 1
        else:
            i += 1
    out = []
    for a, b, o in runs:
        line_y = peaks[o][1] + depth[o]
        top = [(xs[i], ys[i]) for i in range(a, b + 1)]
        bottom = [(xs[i], max(ys[i], line_y + edge(i))) for i in range(b, a - 1, -1)]
        out.append(poly(top + bottom, colour))
        # shade: the part of the cap right of the summit
        right = [i for i in range(a, b + 1) if 0 <= wrap_dx(xs[i] % W, peaks[o][0]) < W / 4]
        if len(right) >= 2:
            pts = [(xs[i], ys[i]) for i in right]
            low = (xs[right[-1]], max(ys[right[-1]], line_y + edge(right[-1])))
            fold = (pts[0][0] + (pts[-1][0] - pts[0][0]) * 0.3, (pts[0][1] + line_y) / 2)
            out.append(poly(pts + [low, fold], shade))
    return "".join(out)


def mountain_shades(xs, ys, owner, peaks, colour, length=0.55):
    """The shadowed right flank of each visible summit, as a wedge inside the body."""
    out = []
    for i, p in enumerate(peaks):
        cx, top = p[0], p[1]
        seen = [j for j, o in enumerate(owner) if o == i]
        if not seen:
            continue
        flank = [(xs[j], ys[j]) for j in seen if 0 <= wrap_dx(xs[j] % W, cx) < (540 - top) * length / p[2]]
        if len(flank) < 2:
            continue
        # a summit near an edge: keep its flank on one side of the seam
        if flank[-1][0] - flank[0][0] > W / 2:
            continue
        x0, y0 = flank[0]
        x1, y1 = flank[-1]
        foot = (x0 + (x1 - x0) * 0.2, y1 + (y1 - y0) * 0.15)
        out.append(poly(flank + [foot], colour))
    return "".join(out)


# ---------------------------------------------------------------- chapter 2: the wilds at dawn

def sky_2():
    defs = (grad("sky", [(0, "#22405C", None), (0.28, "#4F6A8E", None), (0.46, "#C9B3C4", None),
                         (0.62, "#F6CDB2", None), (0.8, "#FDE2B9", None), (1, "#FFF1D2", None)])
            + radial("glow", [(0, "#FFF4D6", 0.95), (0.35, "#FFE3AE", 0.55), (1, "#FFD9A0", 0)])
            + radial("haze", [(0, "#FFFFFF", 0.5), (1, "#FFFFFF", 0)]))
    b = [rect(0, 0, 1920, 1080, "url(#sky)")]
    b.append(ellipse(560, 620, 520, 300, "url(#glow)"))
    b.append(circle(560, 600, 92, "#FFF6DC"))
    b.append(circle(560, 600, 70, "#FFFBEA"))
    rng = random.Random(2)
    # long soft clouds, lit from below by the low sun: the top pale, the belly warm
    for cx, cy, s in ((300, 300, 0.9), (900, 200, 1.1), (1420, 360, 0.8), (1780, 240, 0.7), (1160, 480, 0.6),
                      (120, 520, 0.5)):
        parts = []
        for k in range(5):
            dx = (k - 2) * 70 * s + rng.uniform(-15, 15)
            parts.append(ellipse(cx + dx, cy - rng.uniform(8, 26) * s, rng.uniform(55, 80) * s,
                                 rng.uniform(20, 30) * s, "#FFF7F0"))
        belly = ellipse(cx, cy + 6 * s, 190 * s, 18 * s, "#F6C7A4")
        base = ellipse(cx, cy, 200 * s, 16 * s, "#FCE6D6")
        b.append(f'<g opacity="0.88">{belly}{"".join(parts)}{base}</g>')
    # a thin haze over the horizon
    b.append(ellipse(960, 860, 1100, 140, "url(#haze)"))
    return wide_sky("".join(b), defs)


def far_2():
    rng = random.Random(21)
    # the far range: broad, worn mountains, misty blue in the morning haze
    peaks = [(150, 70, 0.55, 150), (520, 40, 0.6, 170), (880, 95, 0.5, 140), (1230, 30, 0.62, 180),
             (1600, 80, 0.55, 150)]
    xs, ys, owner = ridge(peaks, 230, ((3, 14, 0.4), (7, 6, 1.3)))
    b = [ridge_path(xs, ys, 540, "#A3A6C7")]
    b.append(mountain_shades(xs, ys, owner, peaks, "#979ABF", 0.4))
    # a nearer range, greyer green, in front of the first
    near = [(330, 150, 0.7, 90), (760, 175, 0.65, 80), (1060, 140, 0.75, 100), (1420, 165, 0.7, 90),
            (1800, 150, 0.7, 90)]
    nx, ny, no = ridge(near, 270, ((4, 10, 2.2), (9, 4, 0.5)))
    b.append(ridge_path(nx, ny, 540, "#93A3B4"))
    b.append(mountain_shades(nx, ny, no, near, "#8798AB", 0.4))
    # mist between the ranges and the hills
    defs = grad("mist", [(0, "#FFF3E6", 0), (0.5, "#FFF3E6", 0.7), (1, "#FFF3E6", 0.25)])
    b.append(rect(0, 190, 1920, 110, "url(#mist)"))
    # rolling hills with round groves along their crest
    hw = ((2, 18, 0.9), (5, 10, 2.1), (9, 5, 0.3))
    hx, hy, _ = ridge([], 262, hw)
    grove = []
    for i in range(30):
        x = (i * 1920 / 30 + rng.uniform(-25, 25)) % W
        y = 262 + periodic(x, hw) + 4
        r = rng.uniform(10, 18)
        grove.append(wrapped(x, r * 1.6, lambda xx, y=y, r=r: ellipse(xx, y - r * 0.55, r * 1.5, r, "#7E9A8C")))
    b.append("".join(grove))
    b.append(ridge_path(hx, hy, 540, "#86A193"))
    # a lower, nearer fold, still in the haze
    lx, ly, _ = ridge([], 310, ((3, 14, 2.5), (4, 10, 0.1), (11, 4, 1.0)))
    b.append(ridge_path(lx, ly, 540, "#7A978A"))
    return svg(1920, 540, b, defs)


def fir(cx, base, h, w, crown, trunk, tiers=4):
    """A fir of rounded tiers; its top is a round cap (no narrow tip: a sharp tip
    would read as a spike behind the play field)."""
    out = [rect(cx - w * 0.06, base - h * 0.2, w * 0.12, h * 0.2, trunk)]
    top = base - h
    cap = max(17, w * 0.16)
    low = base - h * 0.14
    span = (low - top - cap) / tiers
    for j in range(tiers, 0, -1):
        yb = top + cap + span * j + 4
        yt = top + cap * 0.7 + span * (j - 1) * 0.85
        hw = w / 2 * (0.5 + 0.5 * j / tiers)
        ht = cap * 0.95 if j == 1 else hw * 0.4
        out.append(rounded([(cx - ht, yt), (cx + ht, yt), (cx + hw, yb - 6), (cx + hw * 0.55, yb),
                            (cx, yb - 5), (cx - hw * 0.55, yb), (cx - hw, yb - 6)], crown, 8))
    out.append(circle(cx, top + cap, cap, crown))
    return "".join(out)


def boulder(cx, base, w, h, fill, light, rng):
    pts = []
    for k in range(9):
        a = math.pi + math.pi * k / 8
        rr = 1 + rng.uniform(-0.08, 0.08)
        pts.append((cx + math.cos(a) * w / 2 * rr, base + math.sin(a) * h * rr))
    out = rounded(pts, fill, 10)
    out += ellipse(cx - w * 0.15, base - h * 0.72, w * 0.2, h * 0.12, light)
    return out


def near_2():
    rng = random.Random(22)
    waves = ((2, 16, 1.7), (5, 9, 0.2), (8, 4, 2.8))
    xs, ys, _ = ridge([], 215, waves)
    ground = lambda x: 215 + periodic(x % W, waves)
    b = []
    # a back row of firs, lighter: the depth of the forest
    for i in range(34):
        x = (i * 1920 / 34 + rng.uniform(-18, 18)) % W
        h, w = rng.uniform(110, 160), rng.uniform(60, 80)
        b.append(wrapped(x, w / 2 + 6, lambda xx, x=x, h=h, w=w: fir(xx, ground(x) + 10, h, w, "#2B4538", "#2B4538", 3)))
    b.append(ridge_path(xs, ys, 400, "#223A2F"))
    # the forest edge: clumps of dark firs with clearings between
    for c in (60, 520, 1010, 1450, 1800):
        for k in range(rng.randint(3, 5)):
            x = (c + rng.uniform(-110, 110)) % W
            h, w = rng.uniform(130, 200), rng.uniform(72, 100)
            b.append(wrapped(x, w / 2 + 6, lambda xx, x=x, h=h, w=w: fir(xx, ground(x) + 14, h, w, "#172B23", "#172B23")))
    # rounded shrubs and boulders in the clearings
    for c in (290, 770, 1230, 1640):
        x = (c + rng.uniform(-40, 40)) % W
        b.append(wrapped(x, 60, lambda xx, x=x: ellipse(xx, ground(x) + 8, 56, 34, "#1E3429")))
        x2 = (c + rng.uniform(50, 90)) % W
        bw, bh = rng.uniform(50, 80), rng.uniform(26, 40)
        b.append(wrapped(x2, bw / 2 + 6, lambda xx, x2=x2, bw=bw, bh=bh, c=c: boulder(xx, ground(x2) + 12, bw, bh, "#33403C",
                                                                                     "#45524D", random.Random(c))))
    return svg(1920, 400, b)


def fern(x, base, fronds, col):
    out = []
    for ang, length in fronds:
        a = math.radians(ang)
        ex, ey = x + math.sin(a) * length, base - math.cos(a) * length * 0.9
        mx, my = x + math.sin(a) * length * 0.35, base - length * 0.95
        pts = [((1 - t) ** 2 * x + 2 * (1 - t) * t * mx + t * t * ex, (1 - t) ** 2 * base + 2 * (1 - t) * t * my + t * t * ey)
               for t in (i / 9 for i in range(10))]
        d = "M" + " L".join(f"{n(px)} {n(py)}" for px, py in pts)
        out.append(f'<path d="{d}" stroke="{col}" stroke-width="3.5" fill="none" stroke-linecap="round"/>')
        for i in range(2, 9):
            (px, py), (qx, qy) = pts[i], pts[i + 1]
            tx, ty = qx - px, qy - py
            l = math.hypot(tx, ty) or 1
            nx, ny = -ty / l, tx / l
            leaf = 13 * (1 - i / 11)
            for side in (1, -1):
                out.append(line(px, py, px + (nx * side + tx / l * 0.6) * leaf, py + (ny * side + ty / l * 0.6) * leaf,
                                col, 4.5))
    return "".join(out)


def mushroom(x, base, h, r, cap, spots, stem):
    out = [rounded([(x - r * 0.22, base), (x - r * 0.16, base - h), (x + r * 0.16, base - h), (x + r * 0.22, base)], stem, 4)]
    d = (f"M{n(x - r)} {n(base - h + 2)} Q{n(x - r)} {n(base - h - r * 1.05)} {n(x)} {n(base - h - r * 1.05)} "
         f"Q{n(x + r)} {n(base - h - r * 1.05)} {n(x + r)} {n(base - h + 2)} Z")
    out.append(f'<path d="{d}" fill="{cap}" stroke="{cap}" stroke-width="3" stroke-linejoin="round"/>')
    out.append(circle(x - r * 0.4, base - h - r * 0.45, r * 0.14, spots))
    out.append(circle(x + r * 0.3, base - h - r * 0.65, r * 0.11, spots))
    return "".join(out)


def prop_bush_2():
    """A mossy boulder with ferns and two mushrooms."""
    rng = random.Random(23)
    b = [ellipse(100, 94, 94, 7, "#1C2B24", ' opacity="0.6"')]
    b.append(boulder(112, 96, 112, 70, "#4A5551", "#535E5A", rng))
    b.append(ellipse(102, 36, 40, 9, "#46663F"))
    b.append(fern(62, 98, ((-72, 50), (-50, 56), (-34, 50), (30, 40), (52, 36)), "#3D6646"))
    b.append(fern(170, 98, ((-40, 34), (36, 44), (60, 40)), "#3D6646"))
    b.append(mushroom(150, 98, 20, 17, "#C9A57C", "#EEE2C8", "#E8DEC6"))
    b.append(mushroom(132, 98, 12, 11, "#B8956C", "#EEE2C8", "#E8DEC6"))
    return svg(200, 100, b)


def prop_lamp_2():
    """A young birch: a pale trunk with dark bands under a tall narrow crown."""
    b = [ellipse(50, 296, 26, 4, "#1C2B24", ' opacity="0.6"')]
    b.append(rounded([(44, 300), (46, 120), (54, 120), (57, 300)], "#DCD5C4", 3))
    for y, w in ((268, 7), (236, 5), (206, 8), (178, 5), (150, 6)):
        b.append(rect(45 + (y % 3), y, w, 4, "#3B3C36"))
    b.append(line(52, 190, 70, 164, "#CFC7B4", 4))
    for (x, y, rx, ry, c) in ((50, 92, 34, 62, "#2C4D35"), (36, 128, 22, 36, "#2C4D35"), (66, 120, 24, 40, "#2C4D35"),
                              (72, 160, 16, 20, "#2C4D35"), (44, 70, 16, 26, "#3E6546"), (60, 104, 12, 18, "#3E6546")):
        b.append(ellipse(x, y, rx, ry, c))
    return svg(100, 300, b)


def prop_sign_2():
    """A wooden signpost, two boards on it; the top one points the way (right)."""
    b = [ellipse(50, 147, 30, 4, "#1C2B24", ' opacity="0.6"')]
    b.append(rect(44, 30, 12, 120, "#4A3726"))
    b.append(circle(50, 30, 6, "#4A3726"))
    b.append(rounded([(8, 40), (78, 40), (94, 54), (78, 68), (8, 68)], "#5C4631", 6))
    b.append(line(20, 54, 64, 54, "#E9D7A6", 5))
    b.append(poly([(58, 45), (72, 54), (58, 63)], "#E9D7A6", ' stroke="#E9D7A6" stroke-width="3" stroke-linejoin="round"'))
    b.append(rounded([(92, 84), (30, 88), (16, 100), (30, 110), (92, 106)], "#52402D", 6))
    b.append(line(34, 98, 80, 96, "#7A6248", 3))
    # grass tufts at the foot
    for x, a in ((34, -20), (40, 5), (60, -5), (66, 18), (70, 30)):
        r = math.radians(a)
        b.append(line(x, 150, x + math.sin(r) * 18, 150 - math.cos(r) * 18, "#2B4A33", 4))
    return svg(100, 150, b)


def prop_tree_2():
    """A big fir standing close."""
    b = [ellipse(100, 296, 70, 6, "#1C2B24", ' opacity="0.6"')]
    b.append(fir(100, 300, 292, 180, "#1E3A2B", "#3A2C20", 5))
    # light from the dawn on the left edges of the tiers
    for y, x in ((86, 80), (140, 62), (194, 46), (246, 32)):
        b.append(ellipse(x, y, 14, 6, "#2F5140"))
    return svg(200, 300, b)


def aircraft_plane_2():
    """A float plane of the lakes, nose left: a high blue wing (dots and squares) over the
    cabin, a red tail fin (rounded, striped), two floats under it."""
    ink = "#1E2A24"
    cream = "#F4EEDD"
    b = []
    # floats and their struts
    for x0, x1 in ((56, 92), (112, 148)):
        b.append(line(x0 + 10, 62, x0 + 4, 76, ink, 3))
        b.append(line(x1 - 6, 62, x1 - 2, 76, ink, 3))
    b.append(f'<path d="M40 78 L150 78 Q160 78 158 86 L60 88 Q44 88 40 78 Z" fill="{cream}" stroke="{ink}" stroke-width="3" '
             f'stroke-linejoin="round"/>')
    fin = [(150, 44), (166, 12), (182, 12), (184, 48)]
    b.append(poly(fin, cream))
    b.append(stripes(fin, "#E8404A", 6, 6))
    b.append(poly(fin, "none", f' stroke="{ink}" stroke-width="3" stroke-linejoin="round"'))
    body = [(24, 46), (40, 36), (96, 34), (186, 44), (186, 52), (120, 62), (40, 64), (24, 58)]
    b.append(poly(body, cream, f' stroke="{ink}" stroke-width="3.5" stroke-linejoin="round"'))
    b.append(poly([(52, 38), (88, 37), (88, 48), (50, 48)], "#9FD8C8", f' stroke="{ink}" stroke-width="2.5" stroke-linejoin="round"'))
    b.append(line(70, 37, 70, 48, ink, 2))
    wing = [(34, 22), (132, 22), (132, 34), (34, 34)]
    b.append(poly(wing, "#2F7BEA", f' stroke="{ink}" stroke-width="3" stroke-linejoin="miter"'))
    for i, x in enumerate(range(44, 130, 12)):
        b.append(circle(x, 28, 2.6, cream) if i % 2 == 0 else rect(x - 2.5, 25.5, 5, 5, cream))
    b.append(line(60, 34, 76, 50, ink, 3))
    # the propeller: a hub and a blur
    b.append(ellipse(14, 51, 4, 20, "#C9D3CC", ' opacity="0.7"'))
    b.append(circle(20, 51, 5, ink))
    return svg(200, 100, b)


def balloon_shape(cx, cy, r, m1, m2, steps=18):
    """The part of a hot-air balloon between meridians m1 < m2 (-1..1), as a polygon."""
    def half(y):
        if y <= cy:
            return math.sqrt(max(0.0, r * r - (y - cy) ** 2))
        t = (y - cy) / (r * 1.2)
        return r * (1 - 0.7 * (1 - math.cos(math.pi * t)) / 2)
    ys = [cy - r + (2.2 * r) * i / steps for i in range(steps + 1)]
    left = [(cx + m1 * half(y), y) for y in ys]
    right = [(cx + m2 * half(y), y) for y in reversed(ys)]
    return left + right


def aircraft_blimp_2():
    """A hot-air balloon drifting left behind a small flock of birds."""
    ink = "#1E2A24"
    cx, cy, r = 214, 47, 45
    b = []
    gores = [-1, -0.87, -0.5, 0, 0.5, 0.87, 1]
    looks = ["cream", "blue", "red", "cream", "blue", "cream"]
    for (m1, m2), look in zip(zip(gores, gores[1:]), looks):
        shape = balloon_shape(cx, cy, r, m1, m2)
        if look == "blue":
            b.append(poly(shape, "#2F7BEA"))
            b.append(dots(shape, "#F4EEDD", 11, 2.4, 3))
        else:
            b.append(poly(shape, "#F4EEDD"))
            if look == "red":
                b.append(stripes(shape, "#E8404A", 6, 5))
    b.append(poly(balloon_shape(cx, cy, r, -1, 1, 36), "none", f' stroke="{ink}" stroke-width="3.5" stroke-linejoin="round"'))
    mouth = cy + 1.2 * r
    for dx in (-9, 9):
        b.append(line(cx + dx * 1.2, mouth, cx + dx, 106, ink, 2))
    b.append(f'<rect x="{n(cx - 12)}" y="104" width="24" height="14" rx="4" fill="#8A6A48" stroke="{ink}" stroke-width="3"/>')
    b.append(line(cx - 10, 110, cx + 10, 110, "#6B4F35", 2))
    # birds ahead, wings up and down
    for x, y, s in ((40, 40, 1.0), (66, 28, 0.8), (70, 58, 0.85), (96, 44, 0.7), (112, 66, 0.6)):
        d = (f"M{n(x - 12 * s)} {n(y - 4 * s)} Q{n(x - 6 * s)} {n(y - 8 * s)} {n(x)} {n(y)} "
             f"Q{n(x + 6 * s)} {n(y - 8 * s)} {n(x + 12 * s)} {n(y - 4 * s)}")
        b.append(f'<path d="{d}" stroke="#33404A" stroke-width="{n(3.2 * s + 0.6)}" fill="none" stroke-linecap="round" '
                 f'stroke-linejoin="round"/>')
    return svg(300, 120, b)


# ---------------------------------------------------------------- chapter 3: the starlit heights

def sky_3():
    defs = (grad("sky", [(0, "#060A20", None), (0.5, "#111A48", None), (0.78, "#262F68", None), (1, "#463E7E", None)])
            + radial("moonglow", [(0, "#E9ECFF", 0.45), (0.4, "#C9D0F5", 0.18), (1, "#C9D0F5", 0)])
            + radial("band", [(0, "#8E9AD8", 0.16), (1, "#8E9AD8", 0)])
            + grad("tail", [(0, "#F4F1E0", 0), (1, "#F4F1E0", 0.9)], x2="100%", y2="0%"))
    b = [rect(0, 0, 1920, 1080, "url(#sky)")]
    # the milky way: a faint band across
    for i in range(9):
        x = 80 + i * 230
        y = 560 - i * 55
        b.append(ellipse(x, y, 260, 90, "url(#band)"))
    rng = random.Random(31)
    for i in range(190):
        x, y = rng.uniform(0, 1920), rng.uniform(0, 820)
        r = rng.choice((1.2, 1.5, 1.8, 2.2, 2.6))
        col = rng.choice(("#F4F1E0", "#DDE6FF", "#FFF6D6"))
        b.append(circle(x, y, r, col, f' opacity="{n(rng.uniform(0.45, 0.95))}"'))
    # a few bright stars with a sparkle
    for x, y, s in ((240, 120, 1.0), (760, 260, 0.8), (1120, 90, 1.1), (1720, 380, 0.9), (420, 430, 0.7), (1560, 140, 0.8)):
        b.append(line(x - 12 * s, y, x + 12 * s, y, "#F4F1E0", 1.6, ' opacity="0.8"'))
        b.append(line(x, y - 12 * s, x, y + 12 * s, "#F4F1E0", 1.6, ' opacity="0.8"'))
        b.append(circle(x, y, 3.4 * s, "#FFFBEA"))
    # the moon, full, with soft seas
    b.append(circle(1460, 230, 200, "url(#moonglow)"))
    b.append(circle(1460, 230, 74, "#F1EEDC"))
    for x, y, r in ((1436, 206, 16), (1482, 250, 20), (1450, 268, 9), (1494, 200, 8), (1420, 244, 7)):
        b.append(circle(x, y, r, "#DAD6C2"))
    # a comet low on the left, its tail away from the moon
    # a comet low over a valley of the far peaks (under the band the aircraft cross),
    # its tail a soft wedge
    b.append(f'<path d="M770 470 L470 416 Q460 442 474 462 Z" fill="url(#tail)" opacity="0.55"/>')
    b.append(f'<path d="M770 470 L510 434 L512 446 Z" fill="url(#tail)" opacity="0.8"/>')
    b.append(circle(770, 470, 24, "#FFFBEA", ' opacity="0.16"'))
    b.append(circle(770, 470, 12, "#FFFBEA", ' opacity="0.4"'))
    b.append(circle(770, 470, 6.5, "#FFFBEA"))
    return wide_sky("".join(b), defs)


def far_3():
    rng = random.Random(41)
    back = [(140, 70, 1.25, 22), (380, 20, 1.35, 24), (640, 110, 1.2, 22), (900, 40, 1.3, 24),
            (1180, 95, 1.25, 22), (1450, 10, 1.4, 26), (1720, 75, 1.3, 22)]
    xs, ys, owner = ridge(back, 330, ((4, 10, 0.7),))
    b = [ridge_path(xs, ys, 540, "#2A3262")]
    b.append(mountain_shades(xs, ys, owner, back, "#20274F"))
    b.append(snow_caps(xs, ys, owner, back, [rng.uniform(70, 110) for _ in back], "#D5DCEE", "#A5AED0", rng))
    front = [(230, 200, 1.1, 26), (520, 230, 1.0, 26), (800, 190, 1.15, 26), (1060, 225, 1.05, 26),
             (1330, 185, 1.1, 26), (1600, 215, 1.05, 26), (1810, 240, 1.0, 26)]
    fx, fy, fo = ridge(front, 380, ((3, 12, 2.0), (8, 5, 0.4)))
    b.append(ridge_path(fx, fy, 540, "#1B2148"))
    b.append(mountain_shades(fx, fy, fo, front, "#151A3C"))
    b.append(snow_caps(fx, fy, fo, front, [rng.uniform(40, 60) for _ in front], "#BCC5E2", "#8E98C0", rng))
    return svg(1920, 540, b)


def cliff_line():
    """Steps and plateaus of the near cliffs: (x, y) corners, periodic over the tile."""
    tops = [(0, 150), (150, 150), (190, 190), (330, 190), (360, 160), (560, 160), (600, 185), (760, 175),
            (790, 215), (920, 215), (950, 140), (1180, 140), (1220, 195), (1380, 195), (1410, 150), (1590, 150),
            (1630, 170), (1800, 170), (1830, 150), (1920, 150)]
    return tops


def pagoda(cx, base, tiers, w, wall, roof, light):
    out = []
    y = base
    tw = w
    for i in range(tiers):
        h = 24 - i * 3
        out.append(rect(cx - tw * 0.34, y - h, tw * 0.68, h, wall))
        # lit window pair
        out.append(rect(cx - tw * 0.2, y - h + 9, 7, 10, light))
        out.append(rect(cx + tw * 0.2 - 7, y - h + 9, 7, 10, light))
        y -= h
        # the roof: wide eaves curling up at both ends
        d = (f"M{n(cx - tw * 0.62)} {n(y - 8)} Q{n(cx - tw * 0.48)} {n(y + 2)} {n(cx - tw * 0.3)} {n(y)} "
             f"L{n(cx + tw * 0.3)} {n(y)} Q{n(cx + tw * 0.48)} {n(y + 2)} {n(cx + tw * 0.62)} {n(y - 8)} "
             f"L{n(cx + tw * 0.3)} {n(y - 13)} L{n(cx - tw * 0.3)} {n(y - 13)} Z")
        out.append(f'<path d="{d}" fill="{roof}" stroke="{roof}" stroke-width="3" stroke-linejoin="round"/>')
        y -= 13
        tw *= 0.8
    # a finial: a long thin pole with a ball (thin and straight: never a spike's wedge)
    out.append(rect(cx - 2, y - 46, 4, 46, roof))
    out.append(circle(cx, y - 48, 5, roof))
    return "".join(out)


def observatory(cx, base, wall, dome, light):
    out = [rect(cx - 42, base - 56, 84, 56, wall)]
    out.append(rect(cx - 10, base - 34, 9, 12, light))
    out.append(rect(cx + 8, base - 34, 9, 12, light))
    out.append(f'<path d="M{n(cx - 48)} {n(base - 54)} A48 48 0 0 1 {n(cx + 48)} {n(base - 54)} Z" fill="{dome}"/>')
    out.append(rect(cx - 6, base - 100, 12, 44, light, ' opacity="0.35"'))
    # the telescope, out of the slit towards the moon
    out.append(line(cx, base - 78, cx + 52, base - 116, dome, 12))
    return "".join(out)


def near_3():
    rng = random.Random(32)
    tops = cliff_line()
    rock, dark, snow = "#11162F", "#080B20", "#2E3764"
    pts = [(0, 400)] + tops + [(1920, 400)]
    b = [rounded(pts, rock, 10)]
    # strata on the cliff faces
    for i in range(40):
        x = rng.uniform(0, 1880)
        y = rng.uniform(230, 330)
        b.append(rect(x, y, rng.uniform(30, 90), 4, "#19204A"))
    # rocks along each plateau's edge, night snow lying dim on them (never a bright
    # strip: a pale bar over the play field reads as a ledge to land on)
    for (x0, y0), (x1, y1) in zip(tops, tops[1:]):
        if y0 != y1 or x1 - x0 < 60:
            continue
        x = x0 + 10
        while x < x1 - 16:
            r = rng.uniform(10, 20)
            b.append(ellipse(x + r, y0 - r * 0.2, r * 1.3, r * 0.6, rock))
            b.append(ellipse(x + r * 0.8, y0 - r * 0.55, r * 0.9, r * 0.25, snow))
            x += r * 2.2 + rng.uniform(10, 40)
    light = "#F0D890"
    b.append(pagoda(460, 164, 3, 120, dark, dark, light))
    b.append(pagoda(1500, 154, 3, 110, dark, dark, light))
    b.append(observatory(1060, 144, dark, "#0C1028", light))
    # small huts with a lit window on the lower steps
    for cx, base in ((250, 190), (860, 215), (1290, 195), (1700, 170)):
        b.append(rect(cx - 24, base - 26, 48, 28, dark))
        b.append(poly([(cx - 32, base - 24), (cx, base - 44), (cx + 32, base - 24)], dark,
                      f' stroke="{dark}" stroke-width="8" stroke-linejoin="round"'))
        b.append(rect(cx - 6, base - 18, 10, 10, light))
    return svg(1920, 400, b)


def crystal(cx, base, h, w, lean, face, side, rim):
    """A blunt crystal prism: flat-cut top, so it reads as stone, not a spike."""
    dx = math.sin(math.radians(lean)) * h
    top = base - math.cos(math.radians(lean)) * h
    tl, tr = (cx + dx - w / 2, top + 6), (cx + dx + w / 2, top + 6)
    out = [poly([(cx - w / 2, base), tl, (cx + dx - w * 0.2, top), (cx + dx + w * 0.2, top), tr, (cx + w / 2, base)], face)]
    out.append(poly([(cx + w * 0.05, base), (cx + dx + w * 0.05, top + 3), (cx + dx + w * 0.2, top), tr, (cx + w / 2, base)],
                    side))
    out.append(line(cx - w / 2 + 3, base - 4, tl[0] + 3, tl[1] + 4, rim, 2.5, ' opacity="0.9"'))
    return "".join(out)


def prop_bush_3():
    """Crystals on a rock, glowing softly."""
    defs = radial("glow", [(0, "#D6D0FF", 0.45), (1, "#D6D0FF", 0)])
    b = [ellipse(100, 60, 100, 48, "url(#glow)")]
    b.append(rounded([(14, 100), (22, 78), (60, 66), (130, 62), (176, 74), (190, 100)], "#232A4E", 10))
    b.append(crystal(78, 80, 64, 34, -14, "#CFC8F2", "#A9A0DA", "#F2F0FF"))
    b.append(crystal(112, 76, 76, 38, 6, "#DCD6FA", "#B1A8DE", "#F2F0FF"))
    b.append(crystal(146, 80, 46, 30, 22, "#C6BEEC", "#A39AD4", "#F2F0FF"))
    b.append(crystal(48, 88, 34, 24, -30, "#C6BEEC", "#A39AD4", "#F2F0FF"))
    b.append(ellipse(60, 90, 26, 6, "#2C345C"))
    return svg(200, 100, b, defs)


def prop_lamp_3():
    """A tall post with a paper lantern and a strip of prayer flags."""
    defs = radial("glow", [(0, "#FFF0C0", 0.6), (1, "#FFE2A0", 0)])
    wood = "#1A2040"
    b = [rect(40, 40, 10, 260, wood), rect(30, 288, 30, 12, wood, ' rx="3"')]
    b.append(circle(45, 38, 7, wood))
    b.append(rect(40, 62, 50, 7, wood, ' rx="3"'))
    b.append(circle(76, 112, 42, "url(#glow)"))
    b.append(rect(60, 68, 32, 16, wood, ' rx="3"'))
    b.append(ellipse(76, 112, 22, 28, "#F6E4B0"))
    for dy in (-14, 0, 14):
        b.append(ellipse(76, 112 + dy, 22 * math.sqrt(1 - (dy / 28) ** 2), 2, "#D9C08A"))
    b.append(rect(66, 137, 20, 6, wood, ' rx="2"'))
    b.append(line(76, 143, 76, 162, "#D9C08A", 3))
    # prayer flags down the post
    for i, c in enumerate(("#EFE6CF", "#D8D0F0", "#CDE6DA", "#F2DDA8", "#E0E6F2")):
        y = 84 + i * 34
        b.append(poly([(34, y), (34, y + 28), (14, y + 24), (18, y + 14), (14, y + 4)], c))
    return svg(100, 300, b, defs)


def prop_sign_3():
    """A cairn: flat stones of uneven sizes stacked a little askew, snow on the top one."""
    b = [ellipse(50, 146, 44, 5, "#0E1330", ' opacity="0.6"')]
    stones = ((48, 134, 40, 13, "#3B3F58"), (56, 112, 30, 11, "#454A64"), (44, 93, 27, 9, "#3B3F58"),
              (54, 76, 19, 9, "#4A4F6A"), (47, 61, 14, 7, "#3B3F58"))
    for x, y, rx, ry, c in stones:
        b.append(ellipse(x, y, rx, ry, c))
        b.append(ellipse(x - rx * 0.15, y - ry * 0.5, rx * 0.6, ry * 0.28, "#555B78"))
        b.append(ellipse(x + rx * 0.35, y + ry * 0.45, rx * 0.45, ry * 0.25, "#2C3048"))
    b.append(ellipse(47, 55, 12, 4, "#D5DCEE"))
    return svg(100, 150, b)


def prop_tree_3():
    """A line of prayer flags between two poles."""
    wood = "#1A2040"
    b = [rect(16, 24, 8, 276, wood), rect(176, 70, 8, 230, wood)]
    b.append(circle(20, 22, 6, wood))
    b.append(circle(180, 68, 6, wood))
    (x0, y0), (x1, y1) = (20, 40), (180, 86)
    mx, my = 100, 120
    pts = [((1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1, (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1)
           for t in (i / 20 for i in range(21))]
    d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in pts)
    b.append(f'<path d="{d}" stroke="#8A90B0" stroke-width="2" fill="none"/>')
    cols = ("#EFE6CF", "#D8D0F0", "#CDE6DA", "#F2DDA8", "#E0E6F2", "#D8D0F0", "#CDE6DA")
    for i, c in enumerate(cols):
        x, y = pts[2 + i * 2 + (1 if i > 3 else 0)]
        sway = 3 if i % 2 else -2
        b.append(poly([(x - 9, y), (x + 9, y + 0.5), (x + 9 + sway, y + 26), (x - 9 + sway, y + 25)], c))
    # a second, lower line
    (x0, y0), (x1, y1), (mx, my) = (20, 150), (180, 170), (100, 200)
    pts = [((1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1, (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1)
           for t in (i / 20 for i in range(21))]
    d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in pts)
    b.append(f'<path d="{d}" stroke="#8A90B0" stroke-width="2" fill="none"/>')
    for i, c in enumerate(reversed(cols[:6])):
        x, y = pts[3 + i * 3]
        b.append(poly([(x - 8, y), (x + 8, y), (x + 10, y + 22), (x - 6, y + 22)], c))
    b.append(ellipse(20, 298, 18, 4, "#0E1330", ' opacity="0.6"'))
    b.append(ellipse(180, 298, 18, 4, "#0E1330", ' opacity="0.6"'))
    return svg(200, 300, b)


def lantern(cx, cy, w, h, pattern, ink):
    """A sky lantern: a paper dome narrowing to the flame glowing in its mouth. The red
    one is round-shouldered and striped, the blue one square-shouldered with notched
    corners and dots, the third plain paper."""
    top, bottom = cy - h / 2, cy + h / 2
    if pattern == "blue":
        k = w * 0.14
        shape = [(cx - w / 2 + k, top), (cx + w / 2 - k, top), (cx + w / 2, top + k), (cx + w * 0.34, bottom),
                 (cx - w * 0.34, bottom), (cx - w / 2, top + k)]
    else:
        dome = h * 0.32
        shape = [(cx + math.cos(math.pi + math.pi * i / 12) * w / 2, top + dome - math.sin(math.pi * i / 12) * dome)
                 for i in range(13)]
        shape += [(cx + w * 0.34, bottom), (cx - w * 0.34, bottom)]
    out = [circle(cx, cy + h * 0.1, h * 0.85, "url(#glow)")]
    if pattern == "red":
        out.append(poly(shape, "#F4EEDD"))
        out.append(stripes(shape, "#E8404A", 6, 5))
        out.append(poly(shape, "none", f' stroke="{ink}" stroke-width="3" stroke-linejoin="round"'))
    elif pattern == "blue":
        out.append(poly(shape, "#2F7BEA", f' stroke="{ink}" stroke-width="3" stroke-linejoin="miter"'))
        out.append(dots(shape, "#F4EEDD", 10, 2.3, 3))
    else:
        out.append(poly(shape, "#F6E4B0", f' stroke="{ink}" stroke-width="3" stroke-linejoin="round"'))
        for f in (0.35, 0.65):
            out.append(line(cx - w * (0.5 - 0.16 * f), top + h * f, cx + w * (0.5 - 0.16 * f), top + h * f, "#D9C08A", 2))
    out.append(ellipse(cx, bottom + 2, w * 0.3, 4, "#FFE7A8"))
    return "".join(out)


def aircraft_blimp_3():
    """Three sky lanterns rising together: one red (stripes), one blue (dots), one paper."""
    defs = radial("glow", [(0, "#FFE9B0", 0.55), (1, "#FFE9B0", 0)])
    ink = "#121633"
    b = [lantern(70, 64, 58, 76, "red", ink), lantern(160, 46, 44, 58, "paper", ink), lantern(240, 68, 54, 72, "blue", ink)]
    return svg(300, 120, b, defs)


def aircraft_plane_3():
    """A satellite: a body with a red striped band, two blue panels of square cells."""
    ink = "#121633"
    b = [line(24, 50, 176, 50, ink, 4)]
    for x0 in (8, 132):
        panel = [(x0, 36), (x0 + 60, 36), (x0 + 60, 64), (x0, 64)]
        b.append(poly(panel, "#2F7BEA", f' stroke="{ink}" stroke-width="3" stroke-linejoin="miter"'))
        for cx in range(x0 + 8, x0 + 60, 11):
            for cy in (43, 55):
                b.append(rect(cx - 3, cy - 3, 6, 6, "#BFD8FF"))
    body = [(80, 30), (120, 30), (120, 72), (80, 72)]
    b.append(rounded(body, "#ECE6D2", 10))
    band = [(80, 40), (120, 40), (120, 56), (80, 56)]
    b.append(stripes(band, "#E8404A", 5, 4))
    b.append(rounded(body, "none", 10, f' stroke="{ink}" stroke-width="3"'))
    b.append(line(100, 30, 100, 14, ink, 3))
    b.append(f'<path d="M88 14 Q100 26 112 14 Z" fill="#ECE6D2" stroke="{ink}" stroke-width="2.5" stroke-linejoin="round"/>')
    b.append(circle(100, 80, 6, "#FFE7A8"))
    return svg(200, 100, b)


PICTURES = {
    2: {"bg_sky": sky_2, "bg_far": far_2, "bg_near": near_2, "prop_bush": prop_bush_2, "prop_lamp": prop_lamp_2,
        "prop_sign": prop_sign_2, "prop_tree": prop_tree_2, "aircraft_blimp": aircraft_blimp_2,
        "aircraft_plane": aircraft_plane_2},
    3: {"bg_sky": sky_3, "bg_far": far_3, "bg_near": near_3, "prop_bush": prop_bush_3, "prop_lamp": prop_lamp_3,
        "prop_sign": prop_sign_3, "prop_tree": prop_tree_3, "aircraft_blimp": aircraft_blimp_3,
        "aircraft_plane": aircraft_plane_3},
}
