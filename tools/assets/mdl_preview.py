"""A contact sheet of the models to look at: a small z-buffer rasteriser with Lambert shading,
each model in its own cell seen from the front and a little to its right (and from four sides
when only a few are drawn), coloured by its materials' base colours. Back faces are culled, so a
triangle wound the wrong way shows as a hole. Transparent materials are blended over the rest."""

import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import pngio  # noqa: E402

CELL = 300
LIGHT = np.array([-0.45, 0.75, 0.5])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
VIEWS = [(35.0, 20.0), (215.0, 20.0), (-90.0, 10.0), (0.0, 80.0)]


def _render(mesh, looks, yaw, pitch, size):
    colour = np.zeros((size, size, 3))
    colour[:] = (0.16, 0.17, 0.19)
    depth = np.full((size, size), np.inf)
    prims = mesh.primitives()
    all_pos = np.concatenate([p[1] for p in prims])
    lo, hi = all_pos.min(axis=0), all_pos.max(axis=0)
    centre = (lo + hi) / 2
    radius = max(float(np.linalg.norm(hi - lo)) / 2, 0.05)
    y, p = math.radians(yaw), math.radians(pitch)
    d = np.array([math.sin(y) * math.cos(p), math.sin(p), math.cos(y) * math.cos(p)])
    f = -d
    right = np.cross(f, [0.0, 1.0, 0.0])
    if np.linalg.norm(right) < 1e-6:
        right = np.array([1.0, 0.0, 0.0])
    right /= np.linalg.norm(right)
    up = np.cross(right, f)
    px = size / (2.1 * radius)
    passes = [[], []]
    for mat, pos, nrm, uv, tan, tris, joints in prims:
        look = looks[mat]
        passes[1 if look.get("alpha", 1.0) < 1.0 else 0].append((look, pos, nrm, tris))
    for transparent, batch in enumerate(passes):
        for look, pos, nrm, tris in batch:
            rel = pos - centre
            sx = rel @ right * px + size / 2
            sy = size / 2 - rel @ up * px
            sz = rel @ f
            base = (np.asarray(look["color"], float) / 255.0) ** 2.2
            glow = np.asarray(look.get("emissive", (0.0, 0.0, 0.0)))
            metal = look.get("metallic", 0.0)
            for a, b, c in tris:
                x0, y0, x1, y1, x2, y2 = sx[a], sy[a], sx[b], sy[b], sx[c], sy[c]
                area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
                if area >= -1e-9:
                    continue  # facing away (screen y runs down, so front faces wind negative)
                n = nrm[a] + nrm[b] + nrm[c]
                n /= max(np.linalg.norm(n), 1e-9)
                lam = max(0.0, float(n @ LIGHT))
                rim = max(0.0, float(n @ d)) ** 4 * 0.25
                lit = base * (0.28 + 0.72 * lam) * (1.0 - 0.35 * metal) + base * metal * rim * 2 + glow * 0.6
                bx0, bx1 = int(max(0, math.floor(min(x0, x1, x2)))), int(min(size - 1, math.ceil(max(x0, x1, x2))))
                by0, by1 = int(max(0, math.floor(min(y0, y1, y2)))), int(min(size - 1, math.ceil(max(y0, y1, y2))))
                if bx0 > bx1 or by0 > by1:
                    continue
                gx, gy = np.meshgrid(np.arange(bx0, bx1 + 1) + 0.5, np.arange(by0, by1 + 1) + 0.5)
                w0 = ((x1 - gx) * (y2 - gy) - (x2 - gx) * (y1 - gy)) / area
                w1 = ((x2 - gx) * (y0 - gy) - (x0 - gx) * (y2 - gy)) / area
                w2 = 1.0 - w0 - w1
                inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
                if not inside.any():
                    continue
                z = w0 * sz[a] + w1 * sz[b] + w2 * sz[c]
                region = depth[by0:by1 + 1, bx0:bx1 + 1]
                win = inside & (z < region)
                if not win.any():
                    continue
                target = colour[by0:by1 + 1, bx0:bx1 + 1]
                if transparent:
                    target[win] = target[win] * 0.6 + lit * 0.4
                else:
                    target[win] = lit
                    region[win] = z[win]
    return np.clip(colour, 0, 1) ** (1 / 2.2)


def save(path, models, looks, views=1, cell=CELL):
    """Draws `models` ((name, mesh) pairs) into a PNG at `path`, each view `cell` pixels square."""
    cols = 4 if views == 4 else 6
    cells = [(mesh, v) for _, mesh in models for v in VIEWS[:views]]
    rows = (len(cells) + cols - 1) // cols
    sheet = np.zeros((rows * cell, cols * cell, 3))
    for i, (mesh, (yaw, pitch)) in enumerate(cells):
        r, c = divmod(i, cols)
        img = _render(mesh, looks, yaw, pitch, cell - 4)
        sheet[r * cell + 2:(r + 1) * cell - 2, c * cell + 2:(c + 1) * cell - 2] = img
    rgba = np.concatenate([np.floor(sheet * 255 + 0.5).astype(np.uint8),
                           np.full(sheet.shape[:2] + (1,), 255, np.uint8)], axis=2)
    h, w = rgba.shape[:2]
    rows_bytes = np.concatenate([np.zeros((h, 1), np.uint8), rgba.reshape(h, w * 4)], axis=1)
    with open(path, "wb") as fh:
        fh.write(pngio.encode_rgba(w, h, rows_bytes.tobytes()))
    print("preview: %s (%d cells; row by row: %s)" % (path, len(cells), ", ".join(n for n, _ in models)))
