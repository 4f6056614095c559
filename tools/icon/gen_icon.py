#!/usr/bin/env python3
"""Draws the game's desktop icon into packaging/icons/ (RGBA PNG, pixel by pixel).

    python3 tools/icon/gen_icon.py            write packaging/icons/strongroom-SIZE.png
    python3 tools/icon/gen_icon.py --check    exit 1 when a checked-in icon shows other pixels
                                              than the ones drawn here
    python3 tools/icon/gen_icon.py --out DIR  write (or check) DIR instead

The icon is the window's own: a vault door in the game's colours (a steel ring round a dark door,
the amber wheel of its bolts), on a rounded dark tile, drawn at every size the desktop entry's
theme folders hold so no size is a scaled copy of another. The check compares decoded pixels, not
bytes: another zlib may pack the same picture differently. Standard library only; the same
pictures on every run.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import pngio  # noqa: E402  (tools/pngio.py)
DEFAULT_OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "packaging", "icons")
SIZES = (48, 128, 256)

TILE = (40, 44, 52, 255)
STEEL = (150, 150, 160, 255)
DOOR = (90, 95, 105, 255)
AMBER = (215, 170, 40, 255)
RIVET = (190, 190, 200, 255)


def over(dst, src, share):
    """Source over destination, straight alpha, the source's alpha scaled by `share`."""
    r, g, b, a = src
    a = a * share / 255.0
    dr, dg, db, da = dst
    ta = da / 255.0
    oa = a + ta * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)

    def ch(s, d):
        return int(round((s * a + d * ta * (1 - a)) / oa))
    return (ch(r, dr), ch(g, dg), ch(b, db), int(round(oa * 255)))


def draw(n):
    """The icon at n x n pixels: shapes in a unit square, painted by 4 x 4 sub-sample coverage."""
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def paint(inside, rgba, box=(0.0, 0.0, 1.0, 1.0), samples=4):
        """`box` (u0, v0, u1, v1) holds the whole shape: pixels outside it are not sampled."""
        x0, y0 = max(0, int(box[0] * n) - 1), max(0, int(box[1] * n) - 1)
        x1, y1 = min(n, int(box[2] * n) + 2), min(n, int(box[3] * n) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        u = (x + (sx + 0.5) / samples) / n
                        v = (y + (sy + 0.5) / samples) / n
                        hits += inside(u, v)
                if hits:
                    px[y][x] = over(px[y][x], rgba, hits / (samples * samples))

    def tile(u, v, r=0.18, m=0.03):
        qu = min(max(u, m + r), 1 - m - r)
        qv = min(max(v, m + r), 1 - m - r)
        return math.hypot(u - qu, v - qv) <= r

    def dist(u, v):
        return math.hypot(u - 0.5, v - 0.5)

    def around(cu, cv, r):
        return (cu - r, cv - r, cu + r, cv + r)

    paint(tile, TILE)
    paint(lambda u, v: dist(u, v) <= 0.40, STEEL, around(0.5, 0.5, 0.40))
    paint(lambda u, v: dist(u, v) <= 0.31, DOOR, around(0.5, 0.5, 0.31))
    # Rivets round the ring.
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        cu, cv = 0.5 + 0.355 * math.cos(a), 0.5 + 0.355 * math.sin(a)
        paint(lambda u, v, cu=cu, cv=cv: math.hypot(u - cu, v - cv) <= 0.022, RIVET, around(cu, cv, 0.022))
    # The wheel: a hub, a rim and four spokes.
    paint(lambda u, v: 0.20 <= dist(u, v) <= 0.24, AMBER, around(0.5, 0.5, 0.24))
    paint(lambda u, v: (abs(u - 0.5) <= 0.025 or abs(v - 0.5) <= 0.025) and dist(u, v) <= 0.22, AMBER,
          around(0.5, 0.5, 0.22))
    paint(lambda u, v: dist(u, v) <= 0.065, AMBER, around(0.5, 0.5, 0.065))
    return px


def png_bytes(px):
    n = len(px)
    raw = bytearray()
    for row in px:
        raw.append(0)
        for p in row:
            raw.extend(p)
    return pngio.encode_rgba(n, n, raw)


png_pixels = pngio.decode_rgba


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the checked-in icons")
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder of the icons")
    args = parser.parse_args()
    stale = []
    for n in SIZES:
        path = os.path.join(args.out, "strongroom-%d.png" % n)
        data = png_bytes(draw(n))
        if args.check:
            try:
                with open(path, "rb") as f:
                    have = png_pixels(f.read())
            except OSError:
                have = None
            if have != png_pixels(data):
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        for path in stale:
            print("%s: differs from what tools/icon/gen_icon.py draws (run it to update)" % path, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
