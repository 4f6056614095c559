#!/usr/bin/env python3
"""Writes the UI's sprites into content/sprites/ (RGBA PNG, drawn here pixel by pixel).

    python3 tools/sprites/gen_sprites.py            write content/sprites/*.png
    python3 tools/sprites/gen_sprites.py --check    exit 1 when a checked-in sprite shows other
                                                    pixels than the ones drawn here
    python3 tools/sprites/gen_sprites.py --content DIR   write (or check) DIR/sprites instead

The window draws a sprite multiplied by its Image's colour, so most sprites here are white on
transparent and take their colour from the scene: the crosshair's faint white, the prompt's
amber. The check compares the decoded pixels, not the bytes: another zlib may pack the same
picture differently. Standard library only; the same pictures on every run.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import pngio  # noqa: E402  (tools/pngio.py)
DEFAULT_CONTENT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "content")


class Picture:
    """Straight (not premultiplied) RGBA, rows top first."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = rgba

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = rgba

    def coverage(self, inside, rgba, samples=4):
        """Paints every pixel by the share of its sub-samples for which inside(x, y) holds: soft
        edges without a rasteriser. Pixels no sample reaches keep what they had."""
        r, g, b, a = rgba
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    share = hits / (samples * samples)
                    self.over(x, y, (r, g, b, int(round(a * share))))

    def over(self, x, y, rgba):
        """Source over destination, straight alpha."""
        r, g, b, a = rgba
        dr, dg, db, da = self.px[y][x]
        sa, ta = a / 255.0, da / 255.0
        oa = sa + ta * (1 - sa)
        if oa <= 0:
            self.px[y][x] = (0, 0, 0, 0)
            return

        def ch(s, d):
            return int(round((s * sa + d * ta * (1 - sa)) / oa))
        self.px[y][x] = (ch(r, dr), ch(g, dg), ch(b, db), int(round(oa * 255)))

    def raw(self):
        """The PNG scanlines: filter byte 0, then RGBA."""
        out = bytearray()
        for row in self.px:
            out.append(0)
            for p in row:
                out.extend(p)
        return bytes(out)


def png_bytes(pic):
    return pngio.encode_rgba(pic.w, pic.h, pic.raw())


png_pixels = pngio.decode_rgba


# --------------------------------------------------------------------------------------------
# The sprites

WHITE = (255, 255, 255, 255)
INK = (40, 28, 8, 255)
ALARM_RED = (255, 64, 48, 255)


def reticle():
    """The aiming crosshair: four ticks around an open centre and a dot in it."""
    pic = Picture(64, 64)
    c, gap, length, half = 32, 7, 14, 1.5

    def tick(x, y):
        dx, dy = x - c, y - c
        horizontal = abs(dy) <= half and gap <= abs(dx) <= gap + length
        vertical = abs(dx) <= half and gap <= abs(dy) <= gap + length
        return horizontal or vertical
    pic.coverage(tick, WHITE)
    pic.coverage(lambda x, y: math.hypot(x - c, y - c) <= 2.2, WHITE)
    return pic


def enemy_reticle():
    """Over a robber: a red ring closing in on the target, the ticks drawn inwards through it.
    Red of its own, so it tells even under the crosshair's white."""
    pic = Picture(64, 64)
    c = 32
    pic.coverage(lambda x, y: 15.5 <= math.hypot(x - c, y - c) <= 19.0, ALARM_RED)

    def tick(x, y):
        dx, dy = x - c, y - c
        return ((abs(dy) <= 1.5 and 5 <= abs(dx) <= 26) or (abs(dx) <= 1.5 and 5 <= abs(dy) <= 26))
    pic.coverage(tick, ALARM_RED)
    return pic


# A 5 x 7 capital font, just the letters the prompts print; '#' is ink.
GLYPHS = {
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "G": [".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
}


def print_caption(pic, caption, cx, cy, scale, rgba):
    width = len(caption) * 6 * scale - scale
    x0 = cx - width // 2
    y0 = cy - (7 * scale) // 2
    for i, ch in enumerate(caption):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    gx = x0 + (i * 6 + col) * scale
                    gy = y0 + row * scale
                    pic.rect(gx, gy, gx + scale, gy + scale, rgba)


def lights_button():
    """Level 1's light-switch prompt. Its caption and bulb are part of the picture: the tap that
    puts the lights out hides the button's image, and with it everything the button shows."""
    pic = Picture(180, 180)
    r = 22  # corner radius

    def face(x, y):
        qx = min(max(x, r), 180 - r)
        qy = min(max(y, r), 180 - r)
        return math.hypot(x - qx, y - qy) <= r
    pic.coverage(face, WHITE)
    # The bulb: a globe over a screw cap.
    pic.coverage(lambda x, y: math.hypot(x - 90, y - 62) <= 30 and not math.hypot(x - 90, y - 62) <= 22, INK)
    pic.coverage(lambda x, y: 80 <= x <= 100 and 88 <= y <= 106, INK)
    pic.coverage(lambda x, y: 84 <= x <= 96 and 106 <= y <= 112, INK)
    print_caption(pic, "LIGHTS", 90, 142, 4, INK)
    return pic


SPRITES = {
    "Reticle": reticle,
    "EnemyReticle": enemy_reticle,
    "LightsButton": lights_button,
}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=DEFAULT_CONTENT)
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 when a checked-in sprite differs from what would be written")
    args = ap.parse_args(argv)
    folder = os.path.join(args.content, "sprites")
    stale = []
    for name in sorted(SPRITES):
        pic = SPRITES[name]()
        path = os.path.join(folder, name + ".png")
        if args.check:
            try:
                with open(path, "rb") as f:
                    found = png_pixels(f.read())
            except OSError:
                found = None
            if found != (pic.w, pic.h, pic.raw()):
                stale.append(path)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "wb") as f:
            f.write(png_bytes(pic))
    for path in stale:
        sys.stderr.write("gen_sprites: %s differs from what the generator draws\n" % path)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
