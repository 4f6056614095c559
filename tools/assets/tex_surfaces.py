"""The bank's surfaces, painted as albedo, height and roughness fields.

Each painter takes the picture's size in pixels and the metres one pixel covers and returns
(albedo, height, roughness): albedo as sRGB 0..1 (RGB, or RGBA for glass), height in metres (the
normal map is taken from it, so grout sits below tiles and wood grain barely rises), roughness
0..1. Every count of tiles, boards and bricks divides the picture exactly and all noise wraps, so
the pictures tile without a seam.
"""

import math

import numpy as np

from tex_noise import (blur, cell_ids, coords, grid, line_distance, mix, rand01, shade, smoothstep, spectral,
                       spots, srgb)


def _window(n, cx, cy, half):
    """The wrapped pixel window of `half` pixels round (cx, cy): its index and the offsets of its
    pixel centres from the point."""
    xs = np.arange(int(math.floor(cx - half)), int(math.ceil(cx + half)) + 1)
    ys = np.arange(int(math.floor(cy - half)), int(math.ceil(cy + half)) + 1)
    dx = (xs + 0.5 - cx)[None, :]
    dy = (ys + 0.5 - cy)[:, None]
    return np.ix_(ys % n, xs % n), dx, dy


def _segment_distance(dx, dy, ex, ey):
    """Distance of offsets (dx, dy) to the segment from 0 to (ex, ey)."""
    length2 = ex * ex + ey * ey
    t = np.clip((dx * ex + dy * ey) / length2, 0.0, 1.0)
    return np.hypot(dx - t * ex, dy - t * ey)


def _scratches(n, seed, count, length, width, angle=None, spread=math.pi):
    """A field 0..1 of `count` thin straight scratches (soft lines `width` pixels across)."""
    out = np.zeros((n, n))
    for k in range(count):
        r = [float(rand01(seed, k, i)) for i in range(6)]
        cx, cy = r[0] * n, r[1] * n
        a = (angle if angle is not None else 0.0) + (r[2] - 0.5) * spread
        ln = length[0] + (length[1] - length[0]) * r[3]
        ex, ey = math.cos(a) * ln, math.sin(a) * ln
        idx, dx, dy = _window(n, cx + ex / 2, cy + ey / 2, ln / 2 + 3)
        d = _segment_distance(dx + ex / 2, dy + ey / 2, ex, ey)
        # Fades at both ends like a real scratch, deepest in its middle.
        along = np.clip(((dx + ex / 2) * ex + (dy + ey / 2) * ey) / (ln * ln), 0, 1)
        v = smoothstep(width, 0.0, d) * np.sin(np.pi * along) ** 0.5 * (0.5 + 0.5 * r[4])
        out[idx] = np.maximum(out[idx], v)
    return out


def _tone(ids, seed, spread):
    """A brightness factor per cell id, 1 +- spread."""
    return 1.0 + (rand01(seed, ids) * 2.0 - 1.0) * spread


# --- Stone and tiles --------------------------------------------------------------------------


def marble(n, mpp):
    """Polished cream marble: 1 m slabs, each cut with its own vein direction, thin pale grout."""
    slabs = 2
    col, row, fu, fv, edge = grid(n, n, slabs, slabs)
    slab = cell_ids(col, row, slabs)
    x, y = coords(n, n)
    warp = spectral(n, n, 101, lo=1, hi=6, beta=2.0) + spectral(n, n, 102, lo=3, hi=20, beta=1.5) * 0.3
    # Main veins: bands along a per-slab direction, bent by turbulence into sweeping lines of a
    # width that swells and thins along them, each in a faint grey halo.
    angle = (rand01(103, slab) - 0.5) * 1.4 + 0.6
    phase = rand01(104, slab) * 6.283
    along = (x * np.cos(angle) + y * np.sin(angle)) / n
    band = np.sin(along * 2 * np.pi * 1.3 + phase + warp * 1.3)
    d = line_distance(band)
    strength = smoothstep(-0.8, 0.8, spectral(n, n, 105, lo=2, hi=10, beta=1.2))
    width = 0.5 + 1.8 * smoothstep(-1.0, 1.6, spectral(n, n, 112, lo=3, hi=16, beta=1.0))
    main = smoothstep(width + 0.8, width * 0.4, d) * strength
    core = smoothstep(width * 0.6 + 0.5, 0.0, d) * strength
    halo = np.exp(-d / 12.0) * strength
    # Fine veining: the zero lines of a second noise, the connected hairline web marble shows.
    web_d = line_distance(spectral(n, n, 106, lo=2, hi=14, beta=1.2) + warp * 0.6)
    web = smoothstep(1.3, 0.2, web_d) * smoothstep(-0.3, 1.3, spectral(n, n, 107, lo=3, hi=16))
    # Cloudy body with warmer and whiter patches.
    cloud = spectral(n, n, 108, lo=2, hi=40, beta=1.2)
    base = mix(srgb(234, 227, 211), srgb(221, 209, 188), smoothstep(-1.5, 1.8, cloud))
    base = mix(base, srgb(242, 238, 229), smoothstep(0.8, 2.2, -cloud) * 0.7)
    base = shade(base, _tone(slab, 109, 0.025) + spectral(n, n, 110, lo=90, hi=256, beta=0.0) * 0.008)
    colour = mix(base, srgb(196, 190, 180), halo * 0.35)
    colour = mix(colour, srgb(150, 146, 141), np.clip(web * 0.5 + main * 0.75, 0, 1))
    colour = mix(colour, srgb(112, 110, 110), core * 0.7)
    grout = smoothstep(1.5, 0.6, edge)
    colour = mix(colour, srgb(192, 186, 174), grout)
    height = -0.0012 * grout - 0.0002 * smoothstep(3.0, 1.0, edge)
    rough = 0.13 + 0.025 * spectral(n, n, 111, lo=4, hi=64) + 0.05 * main + 0.03 * web
    rough = mix(rough, 0.75, grout)
    return colour, height, rough


def floor_tiles(n, mpp):
    """Grey-beige glazed ceramic tiles, 0.3 m with rounded edges, each a little different, in
    rougher recessed grout."""
    tiles = 4
    col, row, fu, fv, edge = grid(n, n, tiles, tiles)
    tile = cell_ids(col, row, tiles)
    grout = smoothstep(2.1, 1.2, edge)
    mottle = spectral(n, n, 201, lo=6, hi=80, beta=1.0)
    base = shade(srgb(189, 181, 167), _tone(tile, 202, 0.045) + mottle * 0.018)
    base = mix(base, srgb(172, 168, 160), rand01(203, tile) * 0.3)  # greyer tiles
    dots, ident = spots(n, n, 90, 204, density=0.5)
    speck = smoothstep(0.9, 0.3, dots) * (rand01(205, ident) > 0.4)
    base = mix(base, srgb(120, 112, 102), speck * 0.55)
    sand = spectral(n, n, 206, lo=100, hi=256, beta=0.0)
    grout_colour = shade(srgb(124, 118, 108), 1 + sand * 0.06)
    colour = mix(base, grout_colour, grout)
    # Rounded glazed edges; each tile set a hair higher or lower than its neighbours.
    lippage = (rand01(207, tile) - 0.5) * 0.0003
    height = (0.0022 + lippage) * smoothstep(1.2, 4.5, edge) + sand * 0.00005 * grout
    rough = 0.28 + 0.04 * spectral(n, n, 208, lo=4, hi=48) + 0.05 * (rand01(209, tile) - 0.5)
    rough = mix(rough, 0.9, grout)
    return colour, height, rough


def concrete(n, mpp):
    """Cast grey concrete: mottled, sandy grain, bug-hole pores and broad water stains."""
    mottle = spectral(n, n, 301, lo=2, hi=64, beta=1.1)
    grain = spectral(n, n, 302, lo=100, hi=256, beta=0.0)
    sand = spectral(n, n, 303, lo=40, hi=160, beta=0.5)
    stain_field = spectral(n, n, 304, lo=1, hi=10, beta=1.4)
    stain = smoothstep(0.9, 2.4, stain_field)
    base = shade(srgb(152, 150, 144), 1 + mottle * 0.05 + grain * 0.025 + sand * 0.02)
    base = mix(base, srgb(122, 118, 108), stain * 0.45)
    base = mix(base, srgb(172, 170, 164), smoothstep(0.8, 2.0, -stain_field) * 0.4)  # efflorescence
    dist, ident = spots(n, n, 56, 305, density=0.45)
    radius = 0.5 + 2.2 * rand01(306, ident) ** 2.5
    pore = smoothstep(radius + 0.6, radius - 0.4, dist)
    bowl = np.clip(1 - (dist / np.maximum(radius, 1e-6)) ** 2, 0, 1)
    colour = mix(base, srgb(84, 82, 79), pore * 0.8)
    height = mottle * 0.0003 + sand * 0.00012 - bowl * pore * 0.0025
    rough = 0.88 + grain * 0.03 - stain * 0.06 + pore * 0.1
    return colour, height, rough


def pavement(n, mpp):
    """Pavement of 0.5 m concrete slabs with chamfered edges, sandy joints and street wear."""
    slabs = 4
    col, row, fu, fv, edge = grid(n, n, slabs, slabs)
    slab = cell_ids(col, row, slabs)
    grain = spectral(n, n, 401, lo=120, hi=256, beta=0.0)
    mottle = spectral(n, n, 402, lo=4, hi=48, beta=1.0)
    wear = spectral(n, n, 403, lo=1.5, hi=6, beta=1.0)
    base = shade(srgb(170, 167, 160), _tone(slab, 404, 0.06) + grain * 0.035 + mottle * 0.03)
    base = mix(base, srgb(150, 143, 132), rand01(405, slab) * 0.6)  # warmer slabs
    base = mix(base, srgb(128, 126, 122), smoothstep(1.0, 2.4, wear) * 0.3)
    dist, ident = spots(n, n, 40, 406, density=0.18)
    blot_r = 1.0 + 2.5 * rand01(407, ident)
    blot = smoothstep(blot_r + 0.8, blot_r - 0.5, dist)  # old chewing gum and drips
    base = mix(base, srgb(88, 86, 84), blot * 0.55)
    joint = smoothstep(2.0, 1.0, edge)
    colour = mix(base, shade(srgb(92, 88, 82), 1 + grain * 0.1), joint)
    tilt = ((rand01(408, slab) - 0.5) * (fu - 0.5) + (rand01(409, slab) - 0.5) * (fv - 0.5)) * 0.0015
    height = (0.003 + tilt) * smoothstep(1.0, 3.5, edge) + grain * 0.00008 + mottle * 0.0001
    rough = 0.84 + grain * 0.03 - smoothstep(1.0, 2.4, wear) * 0.06
    rough = mix(rough, 0.95, joint)
    return colour, height, rough


def asphalt(n, mpp):
    """Dark road asphalt: black binder holding worn grey aggregate of several sizes."""
    patch = spectral(n, n, 501, lo=1.5, hi=10, beta=1.0)
    fine = spectral(n, n, 502, lo=120, hi=256, beta=0.0)
    binder = shade(srgb(48, 48, 50), 1 + patch * 0.07 + fine * 0.08)
    colour = binder
    height = fine * 0.0002
    stone_mask = np.zeros((n, n))
    for seed, cells, rmin, rmax, density in ((503, 130, 0.7, 1.7, 0.85), (504, 220, 0.5, 1.0, 0.7)):
        dist, ident = spots(n, n, cells, seed, density=density)
        r = rmin + (rmax - rmin) * rand01(seed + 10, ident)
        stone = smoothstep(r + 0.5, r - 0.4, dist)
        grey = 0.35 + 0.3 * rand01(seed + 20, ident)
        warm = rand01(seed + 30, ident) * 0.06
        stone_colour = np.stack([grey + warm, grey + warm * 0.5, grey - warm * 0.3], axis=-1)
        stone_colour = stone_colour * (1 - 0.25 * np.clip(dist / np.maximum(r, 1e-6), 0, 1))[..., None]
        colour = mix(colour, stone_colour, stone * 0.85)
        height = height + stone * np.sqrt(np.clip(1 - (dist / np.maximum(r, 1e-6)) ** 2, 0, 1)) * 0.0016
        stone_mask = np.maximum(stone_mask, stone)
    oil_field = spectral(n, n, 505, lo=2, hi=14, beta=1.2)
    oil = smoothstep(1.7, 2.8, oil_field)
    colour = mix(colour, srgb(30, 30, 32), oil * 0.6)
    rough = 0.92 - stone_mask * 0.14 - oil * 0.3
    return colour, height, rough


def brick(n, mpp):
    """Red-brown facing brick in running bond, each brick its own fired colour, in recessed
    mortar with chipped arrises."""
    per_row, courses = 7, 20
    col, row, fu, fv, edge = grid(n, n, per_row, courses, offset_rows=0.5)
    b = cell_ids(col, row, per_row)
    ragged = spectral(n, n, 601, lo=30, hi=200, beta=0.6)
    edge = edge + ragged * 0.45
    mortar = smoothstep(1.9, 1.1, edge)
    pick = rand01(602, b)
    palette = np.array([srgb(150, 70, 50), srgb(128, 58, 43), srgb(162, 86, 60), srgb(112, 50, 40),
                        srgb(140, 76, 58), srgb(88, 42, 34)])
    which = np.minimum((pick * 5.6).astype(np.int64), 5)  # the darkest, over-fired, rarest
    base = palette[which]
    body = spectral(n, n, 603, lo=8, hi=90, beta=0.9)
    grit = spectral(n, n, 604, lo=120, hi=256, beta=0.0)
    base = shade(base, _tone(b, 605, 0.05) + body * 0.05 + grit * 0.04)
    # Lighter sandy faces on some bricks, darker fire flashes on others.
    base = mix(base, srgb(172, 120, 92), smoothstep(0.5, 2.0, body) * (rand01(606, b) > 0.6) * 0.45)
    dist, ident = spots(n, n, 110, 607, density=0.35)
    inclusion = smoothstep(0.9, 0.2, dist)
    base = mix(base, srgb(60, 40, 34), inclusion * 0.6)
    mortar_colour = shade(srgb(176, 169, 156), 1 + grit * 0.08)
    colour = mix(base, mortar_colour, mortar)
    face = smoothstep(1.1, 3.0, edge)
    height = 0.004 * face + body * 0.0002 + grit * 0.0001 - inclusion * 0.0003
    rough = mix(0.84 + grit * 0.03, 0.95, mortar)
    return colour, height, rough


def ceiling_tiles(n, mpp):
    """Lay-in acoustic ceiling: 0.6 m fissured, speckled mineral tiles in a white painted T-bar
    grid."""
    tiles = 2
    col, row, fu, fv, edge = grid(n, n, tiles, tiles)
    tile = cell_ids(col, row, tiles)
    bar = smoothstep(5.6, 4.8, edge)
    base = shade(srgb(229, 227, 221), _tone(tile, 701, 0.015)
                 + spectral(n, n, 702, lo=4, hi=60, beta=1.0) * 0.01)
    total_speck = np.zeros((n, n))
    for seed, cells, r in ((703, 150, 0.75), (704, 80, 1.2)):
        dist, ident = spots(n, n, cells, seed, density=0.6)
        sp = smoothstep(r, r * 0.3, dist) * (0.5 + 0.5 * rand01(seed + 1, ident))
        total_speck = np.maximum(total_speck, sp)
    fissure_field = spectral(n, n, 705, lo=24, hi=140, beta=0.8)
    broken = smoothstep(0.2, 0.9, spectral(n, n, 706, lo=20, hi=80, beta=0.5))
    fissure = smoothstep(0.1, 0.0, np.abs(fissure_field)) * broken
    colour = mix(base, srgb(150, 148, 142), np.clip(total_speck * 0.8 + fissure * 0.7, 0, 1))
    # The tile's edge is shaded where it drops into the grid.
    colour = shade(colour, 1 - 0.12 * smoothstep(9.0, 5.5, edge) * (1 - bar))
    colour = mix(colour, srgb(243, 243, 240), bar)
    height = 0.0015 * bar - 0.0004 * fissure - 0.0002 * total_speck \
        - 0.0008 * smoothstep(9.0, 5.5, edge) * (1 - bar)
    rough = mix(0.95 - 0.02 * total_speck, 0.45, bar)
    return colour, height, rough


# --- Soft surfaces ----------------------------------------------------------------------------


def carpet(n, mpp):
    """Dark blue-grey loop-pile office carpet: tufted loops of heathered yarn with a faint tonal
    diamond pattern."""
    x, y = coords(n, n)
    pitch = 4.0
    rowi = np.floor(y / pitch)
    shift = (rowi % 2) * pitch * 0.5
    coli = np.floor((x + shift) / pitch)
    ru = (x + shift) / pitch - coli
    rv = y / pitch - rowi
    loop = ((rowi % (n / pitch)) * (n / pitch) + (coli % (n / pitch))).astype(np.int64)
    profile = np.sin(np.pi * ru) * np.sin(np.pi * rv)
    yarn = rand01(801, loop)
    pile = 0.75 + 0.25 * rand01(802, loop)
    # Heathered yarn: mostly the blue-grey, some darker, a few lighter loops.
    colour = np.where((yarn < 0.2)[..., None], srgb(44, 50, 62),
                      np.where((yarn > 0.9)[..., None], srgb(82, 90, 104), srgb(62, 70, 85)))
    motif = 8
    _, _, mu, mv, _ = grid(n, n, motif, motif)
    diamond = np.abs(mu - 0.5) + np.abs(mv - 0.5)
    pattern = smoothstep(0.06, 0.0, np.abs(diamond - 0.42)) + 0.6 * smoothstep(0.08, 0.0, diamond)
    pile_light = spectral(n, n, 803, lo=2, hi=16, beta=1.0)
    colour = shade(colour, (0.78 + 0.32 * profile) * (1 + 0.2 * pattern) * (1 + pile_light * 0.035))
    colour = blur(colour, 0.45)
    height = 0.0014 * profile * pile + 0.0003 * pattern
    rough = 0.95 - 0.03 * profile
    return colour, height, rough


def fabric(n, mpp):
    """Dark woven upholstery: a 2/2 twill of charcoal-blue warp and darker weft."""
    x, y = coords(n, n)
    pitch = 4.0
    i = np.floor(x / pitch).astype(np.int64)
    j = np.floor(y / pitch).astype(np.int64)
    fx, fy = x / pitch - i, y / pitch - j
    warp_on_top = ((i + j) // 2) % 2 == 0
    threads = n // int(pitch)
    across_warp = np.sin(np.pi * fx) ** 0.7
    across_weft = np.sin(np.pi * fy) ** 0.7
    warp_tone = _tone(i % threads, 901, 0.07)
    weft_tone = _tone(j % threads, 902, 0.05)
    fibre = spectral(n, n, 903, lo=60, hi=128, beta=0.0, stretch=(3.0, 1.0))
    fibre_weft = spectral(n, n, 904, lo=60, hi=128, beta=0.0, stretch=(1.0, 3.0))
    warp_c = shade(srgb(54, 57, 70), warp_tone * (0.7 + 0.35 * across_warp) * (1 + 0.06 * fibre))
    weft_c = shade(srgb(40, 42, 50), weft_tone * (0.7 + 0.35 * across_weft) * (1 + 0.06 * fibre_weft))
    colour = np.where(warp_on_top[..., None], warp_c, weft_c)
    colour = blur(colour, 0.5)
    height = np.where(warp_on_top, across_warp, across_weft) * 0.0009
    height = blur(height, 0.6)
    rough = 0.9 + 0.04 * (1 - np.where(warp_on_top, across_warp, across_weft))
    return colour, height, rough


def plaster(n, mpp):
    """Warm off-white painted plaster: the overlapping strokes of a skim coat, softened by paint,
    over a fine roller stipple."""
    level = np.zeros((n, n))
    for k in range(260):
        r = [float(rand01(1001, k, i)) for i in range(7)]
        cx, cy = r[0] * n, r[1] * n
        a = r[2] * math.pi
        length, width = 40 + 70 * r[3], 22 + 30 * r[4]
        idx, dx, dy = _window(n, cx, cy, length * 0.6 + 4)
        u = dx * math.cos(a) + dy * math.sin(a)
        v = -dx * math.sin(a) + dy * math.cos(a)
        inside = 1 - ((u / (length * 0.5)) ** 2 + (v / (width * 0.5)) ** 4)
        mask = smoothstep(0.0, 0.12, inside)
        # A trowel leaves its sweep tilted across its width and a faint ridge where it lifts.
        stroke = (r[5] - 0.5) * 1.0 + v / width * (r[6] - 0.5) * 1.6
        level[idx] = level[idx] + (stroke - level[idx]) * mask
    level = blur(level, 0.7)
    stipple = spectral(n, n, 1002, lo=60, hi=256, beta=0.4)
    drift = spectral(n, n, 1003, lo=2, hi=24, beta=1.0)
    colour = shade(srgb(235, 229, 216), 1 + level * 0.035 + drift * 0.015 + stipple * 0.008)
    height = level * 0.002 + stipple * 0.00004
    rough = 0.82 + 0.04 * stipple - 0.03 * np.abs(level)
    return colour, height, rough


# --- Wood -------------------------------------------------------------------------------------


def _boards(n, seed, boards, light, dark, ring_px, grooved):
    """Boards standing side by side along x, the grain running along y: flat-sawn figure (the
    cathedral arches of rings cut at a slant), fine pores and a tone of their own per board.
    Returns colour, height, roughness and the joint mask."""
    x, y = coords(n, n)
    bw = n / boards
    board = np.floor(x / bw).astype(np.int64) % boards
    lx = x - np.floor(x / bw) * bw
    pith = (0.2 + 0.6 * rand01(seed, board)) * bw
    depth0 = (0.25 + 0.5 * rand01(seed + 1, board)) * bw
    waves = 1 + (rand01(seed + 2, board) * 2).astype(np.int64)
    wphase = rand01(seed + 3, board) * 6.283
    # The board leans a little across the log's rings along its length: long arches.
    depth = depth0 + bw * 0.06 * np.sin(2 * np.pi * waves * y / n + wphase)
    warp = spectral(n, n, seed + 4, lo=2, hi=40, beta=1.3, stretch=(1.0, 6.0))
    radius = np.sqrt((lx - pith) ** 2 + depth ** 2) + warp * ring_px * 0.4
    ring = (radius / ring_px) % 1.0
    late = smoothstep(0.62, 0.9, ring) * smoothstep(1.0, 0.95, ring)
    pores = spectral(n, n, seed + 5, lo=60, hi=256, beta=0.2, stretch=(1.0, 14.0))
    pore = smoothstep(1.3, 2.4, pores)
    streak = spectral(n, n, seed + 6, lo=4, hi=60, beta=0.8, stretch=(1.0, 8.0))
    tone = _tone(board, seed + 7, 0.09)
    shade_t = np.clip(0.25 + late * 0.6 + streak * 0.12 + pore * 0.35, 0, 1)
    colour = shade(mix(light, dark, shade_t), tone)
    edge = np.minimum(lx, bw - lx)
    if grooved:
        joint = smoothstep(2.2, 0.6, edge)
        vee = -0.0015 * smoothstep(2.6, 0.0, edge)
    else:
        joint = smoothstep(0.9, 0.2, edge) * 0.5
        vee = -0.00005 * joint
    colour = shade(colour, 1 - 0.45 * joint)
    height = late * 0.00005 - pore * 0.00008 + streak * 0.00002 + vee
    rough = 0.38 + pore * 0.2 - late * 0.04 + joint * 0.2
    return colour, height, rough


def wood_panel(n, mpp):
    """Vertical walnut boards 0.2 m wide with V-grooved joints, lacquered."""
    return _boards(n, 1101, 5, srgb(124, 84, 57), srgb(62, 40, 28), ring_px=5.0, grooved=True)


def wood(n, mpp):
    """Oak for furniture: glued-up boards 0.25 m wide, the grain running along x, open pores
    and the pale flecks of the rays."""
    c, h, r = _boards(n, 1201, 4, srgb(196, 156, 106), srgb(136, 96, 58), ring_px=6.0, grooved=False)
    c, h, r = (np.swapaxes(c, 0, 1), h.T, r.T)
    dist, ident = spots(n, n, 70, 1202, density=0.5)
    # Ray flecks: short pale lenses across the grain.
    fleck = smoothstep(1.0, 0.0, dist / (1.0 + 2.0 * rand01(1203, ident))) * 0.35
    c = mix(c, srgb(214, 182, 136), fleck)
    return c, h, r + fleck * -0.05


# --- Metal and glass --------------------------------------------------------------------------


def brushed_steel(n, mpp):
    """Stainless steel brushed along x: long fine streaks in tone and roughness, a few stray
    scratches."""
    streak = spectral(n, n, 1301, lo=30, hi=256, beta=0.35, stretch=(40.0, 1.0))
    coarse = spectral(n, n, 1302, lo=6, hi=60, beta=0.8, stretch=(25.0, 1.0))
    cloud = spectral(n, n, 1303, lo=1.5, hi=8, beta=1.0)
    scratch = _scratches(n, 1304, 70, (20, 140), 0.9)
    colour = shade(srgb(198, 200, 202), 1 + streak * 0.025 + coarse * 0.02 + cloud * 0.015 + scratch * 0.06)
    height = streak * 0.000004 + coarse * 0.000003 - scratch * 0.00001
    rough = 0.3 + streak * 0.035 + coarse * 0.03 + cloud * 0.03 + scratch * 0.12
    return colour, height, rough


def painted_metal(n, mpp):
    """Grey-green enamelled steel with orange-peel texture, grime and light wear: a few chips to
    primer and bare metal, fine scratches."""
    peel = spectral(n, n, 1401, lo=70, hi=220, beta=0.5)
    grime = spectral(n, n, 1402, lo=1.5, hi=12, beta=1.0)
    colour = shade(srgb(110, 124, 112), 1 + peel * 0.01 + grime * 0.02)
    dist, ident = spots(n, n, 24, 1403, density=0.3)
    ragged = spectral(n, n, 1404, lo=40, hi=200, beta=0.6)
    r = 0.8 + 3.5 * rand01(1405, ident) ** 2
    chip = smoothstep(r + 0.6, r - 0.4, dist + ragged * 1.6)
    metal = smoothstep(r * 0.5 + 0.3, r * 0.5 - 0.5, dist + ragged * 1.6) * (r > 2.0)
    colour = mix(colour, srgb(84, 80, 72), chip)
    colour = mix(colour, srgb(150, 152, 154), metal)
    scratch = _scratches(n, 1406, 45, (10, 60), 0.8)
    colour = mix(colour, srgb(156, 162, 156), scratch * 0.6)
    height = peel * 0.00002 - chip * 0.00012 - scratch * 0.00003
    rough = 0.45 + peel * 0.03 + grime * 0.04 - metal * 0.1 + scratch * 0.1
    return colour, height, rough


def glass(n, mpp):
    """Faintly blue clear glass: a little more opaque and much rougher where it is smudged,
    wiped or dusty."""
    grease = smoothstep(0.6, 2.0, spectral(n, n, 1501, lo=3, hi=30, beta=1.0))
    wipes = np.zeros((n, n))
    for k in range(14):
        r = [float(rand01(1502, k, i)) for i in range(6)]
        cx, cy, radius = r[0] * n, r[1] * n, 60 + 140 * r[2]
        idx, dx, dy = _window(n, cx, cy, radius + 12)
        d = np.hypot(dx, dy)
        ang = np.arctan2(dy, dx)
        centre, span = r[3] * 2 * math.pi, 0.5 + 1.2 * r[4]
        gap = np.abs((ang - centre + math.pi) % (2 * math.pi) - math.pi)
        arc = smoothstep(9.0, 2.0, np.abs(d - radius)) * smoothstep(span, span * 0.5, gap)
        wipes[idx] = np.maximum(wipes[idx], arc * (0.4 + 0.6 * r[5]))
    dust_d, dust_id = spots(n, n, 120, 1503, density=0.25)
    dust = smoothstep(0.9, 0.2, dust_d)
    dirt = np.clip(grease * 0.8 + wipes * 0.6 + dust * 0.7, 0, 1)
    rgb = mix(srgb(206, 223, 232), srgb(196, 198, 196), dirt * 0.5)
    alpha = 0.24 + dirt * 0.12
    colour = np.concatenate([rgb, alpha[..., None]], axis=-1)
    height = spectral(n, n, 1504, lo=1, hi=4, beta=1.0) * 0.00001
    rough = 0.04 + dirt * 0.32
    return colour, height, rough
