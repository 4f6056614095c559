"""The bank's furniture: counters, desks, chairs, lockers, cabinets, benches, plants, the deposit
boxes, the cash pallet and the car in the street."""

import math
import random

import numpy as np

from mdl_mesh import (Mesh, box_between, card, chain, cylinder, extrude, lathe, rot_x, rot_y, rot_z,
                      rounded_path, scale, sphere, translate, tube)


def _raised_panel(m, mat, x0, x1, y0, y1, z_face, proud=0.012, bevel=0.01):
    """A fielded panel in a frame face at z = z_face (facing +Z)."""
    m.add(mat, box_between((x0, y0, z_face - 0.02), (x1, y1, z_face + proud), bevel=bevel, skip=("-z",)))


def teller_counter():
    """A teller's counter: panelled oak front to the customers (+Z), a marble top with a rounded
    lip, a glass screen above with a gap to pass things under, and the teller's shelf behind."""
    m = Mesh("teller_counter")
    w, top, d = 3.0, 1.1, 0.8
    hw = w / 2
    # carcass: kick plinth set back, front face, ends, a back rail on the teller's side
    m.add("Wood", box_between((-hw + 0.04, 0.0, -0.3), (hw - 0.04, 0.1, 0.3), skip=("-y",)))
    m.add("Wood", box_between((-hw, 0.1, 0.3), (hw, top - 0.05, 0.36), bevel=0.006, skip=("-y",)))
    for s in (-1, 1):
        x0, x1 = (hw - 0.04, hw) if s > 0 else (-hw, -hw + 0.04)
        m.add("Wood", box_between((x0, 0.0, -0.36), (x1, top - 0.05, 0.36), bevel=0.006, skip=("-y",)))
    m.add("Wood", box_between((-hw + 0.04, top - 0.2, -0.36), (hw - 0.04, top - 0.05, -0.32), bevel=0.004))
    # five raised panels between stiles on the customers' face
    n = 5
    stile = 0.07
    span = (w - stile * (n + 1)) / n
    for k in range(n):
        x0 = -hw + stile + k * (span + stile)
        _raised_panel(m, "Wood", x0, x0 + span, 0.24, top - 0.16, 0.36)
    # a bead moulding under the top
    m.add("Wood", box_between((-hw, top - 0.09, 0.34), (hw, top - 0.05, 0.385), bevel=0.012))
    # the teller's shelf and a drawer run behind
    m.add("Wood", box_between((-hw + 0.04, 0.74, -0.34), (hw - 0.04, 0.77, 0.3), bevel=0.004))
    m.add("Wood", box_between((-hw + 0.04, 0.1, 0.26), (hw - 0.04, top - 0.05, 0.3), skip=("+z",)))
    for k in range(3):
        x = -1.0 + k * 1.0
        m.add("Wood", box_between((x - 0.25, 0.6, -0.34), (x + 0.25, 0.72, -0.32), bevel=0.004))
        m.add("Wood", box_between((x - 0.06, 0.645, -0.36), (x + 0.06, 0.665, -0.34), bevel=0.004))
    # the marble top, overhanging towards the customers, with a rounded front lip
    m.add("Marble", box_between((-hw, top - 0.05, -0.4), (hw, top, 0.4), bevel=0.015))
    # the screen: three panes between oak posts, the gap beneath them for passing notes
    gap = 0.06
    for k, (x0, x1) in enumerate(((-hw + 0.03, -0.52), (-0.48, 0.48), (0.52, hw - 0.03))):
        m.add("Glass", box_between((x0, top + gap, 0.09), (x1, top + 0.49, 0.102)))
    for x in (-hw, -0.52, 0.48, hw - 0.04):
        m.add("Wood", box_between((x, top, 0.07), (x + 0.04, top + 0.5, 0.12), bevel=0.005, skip=("-y",)))
    m.add("Wood", box_between((-hw, top + 0.48, 0.07), (hw, top + 0.5, 0.12), bevel=0.004))
    return m


def desk():
    """An office desk: oak top, a panel leg, a three-drawer pedestal on the sitter's side (-Z),
    a modesty panel at the front, a monitor facing the sitter, a keyboard and a mouse."""
    m = Mesh("desk")
    w, h, d = 1.6, 0.75, 0.8
    hw, hd = w / 2, d / 2
    m.add("Wood", box_between((-hw, h - 0.03, -hd), (hw, h, hd), bevel=0.008))
    m.add("Wood", box_between((-hw + 0.02, 0.0, -hd + 0.03), (-hw + 0.05, h - 0.03, hd - 0.03), bevel=0.004))
    m.add("Wood", box_between((-hw + 0.05, 0.3, hd - 0.06), (hw - 0.45, h - 0.03, hd - 0.04), bevel=0.003))
    # the pedestal, drawers on the sitter's side
    px0, px1 = hw - 0.45, hw - 0.02
    m.add("Wood", box_between((px0, 0.0, -hd + 0.04), (px1, h - 0.03, hd - 0.03), bevel=0.004))
    fronts = [(0.02, 0.28), (0.3, 0.5), (0.52, h - 0.05)]
    for y0, y1 in fronts:
        m.add("Wood", box_between((px0 + 0.01, y0, -hd + 0.02), (px1 - 0.01, y1, -hd + 0.04), bevel=0.005))
        yc = (y0 + y1) / 2 + (y1 - y0) * 0.25
        m.add("BlackPlastic", tube(rounded_path([((px0 + px1) / 2 - 0.06, yc, -hd + 0.02),
                                                 ((px0 + px1) / 2 - 0.06, yc, -hd + 0.0),
                                                 ((px0 + px1) / 2 + 0.06, yc, -hd + 0.0),
                                                 ((px0 + px1) / 2 + 0.06, yc, -hd + 0.02)], 0.01, 2),
                                   0.006, 8))
    # monitor facing the sitter (-Z)
    mz = 0.18
    m.add("BlackPlastic", box_between((-0.12, h, mz - 0.08), (0.12, h + 0.012, mz + 0.08), bevel=0.004))
    m.add("BlackPlastic", box_between((-0.03, h, mz + 0.02), (0.03, h + 0.2, mz + 0.05), bevel=0.008))
    m.add("BlackPlastic", box_between((-0.29, h + 0.12, mz - 0.02), (0.29, h + 0.45, mz + 0.015), bevel=0.006))
    m.add("Screen", box_between((-0.275, h + 0.135, mz - 0.024), (0.275, h + 0.435, mz - 0.02)))
    # keyboard and mouse
    m.add("BlackPlastic", box_between((-0.22, h, -0.22), (0.22, h + 0.018, -0.08), bevel=0.005, skip=("-y",)))
    for r in range(4):
        for c in range(12):
            x = -0.2 + c * 0.0345
            z = -0.205 + r * 0.032
            m.add("BlackPlastic", box_between((x, h + 0.018, z), (x + 0.028, h + 0.026, z + 0.026),
                                              skip=("-y",)))
    m.add("BlackPlastic", lathe([(0.0, 0.0), (0.03, 0.0), (0.028, 0.015), (0.0, 0.02)], 12, smooth=True),
          chain(translate(0.32, h, -0.15), scale(0.7, 1.0, 1.0)))
    return m


def chair():
    """A swivel office chair facing +Z: five-star base on casters, gas column, upholstered seat and
    back on a bent steel spine, armrests."""
    m = Mesh("chair")
    for k in range(5):
        a = k * 72.0
        arm = chain(rot_y(a))
        m.add("Chrome", box_between((-0.02, 0.05, 0.02), (0.02, 0.08, 0.26), bevel=0.008), arm)
        m.add("BlackPlastic", sphere(0.028, 10, 6, centre=(0.0, 0.028, 0.262)), arm)
        m.add("BlackPlastic", box_between((-0.012, 0.03, 0.24), (0.012, 0.06, 0.27)), arm)
    m.add("Chrome", cylinder(0.05, 0.04, 20, y0=0.05))
    m.add("Chrome", cylinder(0.025, 0.32, 16, y0=0.08))
    m.add("BlackPlastic", cylinder(0.035, 0.12, 16, y0=0.1, caps=False))
    # seat: a plastic shell and the cushion on it
    m.add("BlackPlastic", box_between((-0.12, 0.4, -0.12), (0.12, 0.44, 0.12), bevel=0.01))
    m.add("BlackPlastic", box_between((-0.24, 0.43, -0.22), (0.24, 0.455, 0.24), bevel=0.01))
    m.add("Fabric", box_between((-0.25, 0.45, -0.23), (0.25, 0.53, 0.26), bevel=0.035))
    # the spine from under the seat up behind the back
    spine = rounded_path([(0.0, 0.43, -0.05), (0.0, 0.43, -0.23), (0.0, 0.62, -0.255), (0.0, 0.75, -0.245)],
                         0.06, 5)
    m.add("Chrome", tube(spine, 0.016, 10))
    back = chain(translate(0.0, 0.78, -0.235), rot_x(-8))
    m.add("Fabric", box_between((-0.23, -0.2, -0.04), (0.23, 0.22, 0.04), bevel=0.035), back)
    m.add("BlackPlastic", box_between((-0.21, -0.18, -0.045), (0.21, 0.2, -0.02), bevel=0.01), back)
    # armrests on bent tubes
    for s in (-1.0, 1.0):
        x = s * 0.265
        path = rounded_path([(s * 0.2, 0.44, -0.08), (x, 0.44, -0.08), (x, 0.66, -0.08), (x, 0.66, 0.1)],
                            0.04, 4)
        m.add("Chrome", tube(path, 0.013, 10))
        m.add("BlackPlastic", box_between((x - 0.03, 0.66, -0.14), (x + 0.03, 0.69, 0.14), bevel=0.012))
    return m


def locker_body():
    """An open-fronted steel locker: sides, back, top and bottom, a hat shelf, a coat rail, a frame
    around the opening where the door closes, vents in the sides."""
    m = Mesh("locker_body")
    pm = "PaintedMetal"
    w, h, d = 0.6, 1.9, 0.5
    hw, hd, t = w / 2, d / 2, 0.012
    m.add(pm, box_between((-hw + 0.01, 0.0, -hd + 0.01), (hw - 0.01, 0.06, hd - 0.03), skip=("-y",)))
    for s in (-1, 1):
        x0, x1 = (hw - t, hw) if s > 0 else (-hw, -hw + t)
        m.add(pm, box_between((x0, 0.06, -hd), (x1, h, hd), bevel=0.003))
        for k in range(6):
            y = 1.55 + k * 0.04
            m.add(pm, box_between((x0 - 0.002 if s < 0 else x1 - 0.001, y, -0.1),
                                  (x0 + 0.001 if s < 0 else x1 + 0.002, y + 0.015, 0.1)))
    m.add(pm, box_between((-hw, 0.06, -hd), (hw, h, -hd + t)))
    m.add(pm, box_between((-hw, h - t, -hd), (hw, h, hd), bevel=0.003))
    m.add(pm, box_between((-hw + t, 0.06, -hd + t), (hw - t, 0.06 + t, hd - 0.01)))
    # the frame round the opening
    f = 0.02
    m.add(pm, box_between((-hw, h - 0.04, hd - f), (hw, h - t, hd)))
    m.add(pm, box_between((-hw, 0.06, hd - f), (hw, 0.09, hd)))
    # hat shelf, coat rail and hooks
    m.add(pm, box_between((-hw + t, 1.6, -hd + t), (hw - t, 1.615, hd - 0.03)))
    m.add(pm, box_between((-hw + t, 1.615, hd - 0.05), (hw - t, 1.64, hd - 0.035)))
    m.add(pm, tube([(-hw + t, 1.52, 0.0), (hw - t, 1.52, 0.0)], 0.01, 8))
    for x in (-0.15, 0.15):
        m.add(pm, tube(rounded_path([(x, 1.55, -hd + t), (x, 1.55, -hd + 0.07), (x, 1.5, -hd + 0.09)], 0.02, 3),
                       0.005, 6))
    return m


def locker_door():
    """A locker door: hinge edge on x = 0, stamped louvres near the top and bottom, a pull handle
    and a number plate."""
    m = Mesh("locker_door")
    pm = "PaintedMetal"
    w, h, t = 0.58, 1.86, 0.015
    m.add(pm, box_between((0.0, 0.0, -t), (w, h, t), bevel=0.004))
    # pressed stiffening border
    m.add(pm, box_between((0.03, 0.03, t - 0.002), (w - 0.03, h - 0.03, t + 0.003), bevel=0.003, skip=("-z",)))
    for y0 in (1.52, 0.12):
        for k in range(7):
            y = y0 + k * 0.03
            m.add(pm, box_between((0.12, y, t), (w - 0.12, y + 0.012, t + 0.01), skip=("-z",)),
                  chain(translate(0.0, y + 0.006, t), rot_x(-20), translate(0.0, -y - 0.006, -t)))
    # handle: a recessed pull with a chrome lever, and the number plate
    m.add("Chrome", box_between((w - 0.08, 0.94, t), (w - 0.04, 1.12, t + 0.008), bevel=0.003, skip=("-z",)))
    m.add("Chrome", tube(rounded_path([(w - 0.06, 0.96, t + 0.008), (w - 0.06, 0.96, t + 0.03),
                                       (w - 0.06, 1.1, t + 0.03), (w - 0.06, 1.1, t + 0.008)], 0.01, 3),
                         0.007, 8))
    m.add("Chrome", box_between((w / 2 - 0.05, 1.76, t), (w / 2 + 0.05, 1.8, t + 0.004), bevel=0.002, skip=("-z",)))
    for y in (0.2, 0.93, 1.66):
        m.add("Chrome", cylinder(0.008, 0.09, 10, y0=y), translate(0.0, 0.0, 0.0))
    return m


def filing_cabinet():
    """A four-drawer steel filing cabinet with chrome pulls and label holders."""
    m = Mesh("filing_cabinet")
    pm = "PaintedMetal"
    w, h, d = 0.5, 1.3, 0.6
    hw, hd = w / 2, d / 2
    m.add(pm, box_between((-hw, 0.0, -hd), (hw, h, hd - 0.035), bevel=0.008, skip=("-y",)))
    m.add(pm, box_between((-hw + 0.02, 0.0, hd - 0.04), (hw - 0.02, 0.04, hd - 0.03), skip=("-y",)))
    dh = (h - 0.06) / 4
    for k in range(4):
        y0 = 0.04 + k * dh + 0.006
        y1 = y0 + dh - 0.012
        m.add(pm, box_between((-hw + 0.012, y0, hd - 0.035), (hw - 0.012, y1, hd - 0.015), bevel=0.006))
        yc = y0 + (y1 - y0) * 0.62
        m.add("Chrome", tube(rounded_path([(-0.08, yc, hd - 0.015), (-0.08, yc - 0.01, hd),
                                           (0.08, yc - 0.01, hd), (0.08, yc, hd - 0.015)], 0.012, 3), 0.006, 8))
        m.add("Chrome", box_between((-0.05, yc + 0.035, hd - 0.015), (0.05, yc + 0.07, hd - 0.01),
                                    bevel=0.002, skip=("-z",)))
    return m


def bench():
    """A lobby bench facing +Z: three buttoned leather seat cushions and a back on a chrome frame."""
    m = Mesh("bench")
    w, h, d = 1.8, 0.8, 0.7
    hw = w / 2
    for s in (-1.0, 1.0):
        x = s * (hw - 0.06)
        loop = rounded_path([(x, 0.015, 0.3), (x, 0.38, 0.3), (x, 0.38, -0.22), (x, 0.015, -0.22)], 0.05, 4)
        m.add("Chrome", tube(loop, 0.015, 10))
        back = rounded_path([(x, 0.38, -0.22), (x, 0.42, -0.26), (x, 0.785, -0.32)], 0.05, 4)
        m.add("Chrome", tube(back, 0.015, 10))
        for z in (0.3, -0.22):
            m.add("Chrome", cylinder(0.022, 0.015, 12), translate(x, 0.0, z))
    for y, z in ((0.37, 0.27), (0.37, -0.2), (0.6, -0.29)):
        m.add("Chrome", tube([(-hw + 0.06, y, z), (hw - 0.06, y, z)], 0.012, 8))
    for k in range(3):
        x0 = -hw + k * w / 3 + (0.005 if k else 0.0)
        x1 = -hw + (k + 1) * w / 3 - (0.005 if k < 2 else 0.0)
        m.add("Leather", box_between((x0, 0.39, -0.27), (x1, 0.49, 0.33), bevel=0.04))
        for bx in (0.3, 0.7):
            for bz in (-0.08, 0.15):
                m.add("Leather", sphere(0.012, 8, 4, centre=(x0 + (x1 - x0) * bx, 0.49, bz)))
        back = chain(translate((x0 + x1) / 2, 0.63, -0.31), rot_x(-10))
        m.add("Leather", box_between((-(x1 - x0) / 2, -0.1, -0.045), ((x1 - x0) / 2, 0.16, 0.045), bevel=0.04),
              back)
    return m.moved(translate(0.0, 0.0, 0.0225))


def plant():
    """A potted plant: a flared terracotta pot with a rim and soil, stems, and long leaves folded
    along their midribs, spiralling up to 1.4 m."""
    m = Mesh("plant")
    m.add("Pot", lathe([(0.0, 0.0), (0.14, 0.0), (0.15, 0.02), (0.2, 0.4), (0.215, 0.405), (0.222, 0.45),
                        (0.19, 0.45), (0.188, 0.41), (0.0, 0.41)], 28, smooth=True, creases=(1, 2, 4, 5, 6, 7)))
    rng = random.Random("strongroom-plant")
    stems = []
    for k in range(5):
        a = k * 2 * math.pi / 5 + rng.uniform(-0.3, 0.3)
        top = (0.09 * math.cos(a), 0.95 + rng.uniform(0.0, 0.3), 0.09 * math.sin(a))
        path = [(0.02 * math.cos(a), 0.4, 0.02 * math.sin(a)),
                (0.05 * math.cos(a), 0.7, 0.05 * math.sin(a)), top]
        m.add("Leaves", tube(path, 0.008, 6))
        stems.append((a, top))
    for i in range(44):
        a = i * 2.39996 + rng.uniform(-0.2, 0.2)
        y = 0.5 + (i / 44.0) * 0.84 + rng.uniform(-0.04, 0.04)
        length = rng.uniform(0.18, 0.26) * (1.15 - 0.5 * (i / 44.0))
        width = length * rng.uniform(0.26, 0.34)
        lift = math.radians(rng.uniform(15, 55))
        base = np.array([0.03 * math.cos(a), y, 0.03 * math.sin(a)])
        direction = np.array([math.cos(a) * math.cos(lift), math.sin(lift), math.sin(a) * math.cos(lift)])
        side = np.array([-math.sin(a), 0.0, math.cos(a)])
        up = np.cross(side, direction)
        tip = base + direction * length - np.array([0.0, 0.25 * length * math.cos(lift), 0.0])
        mid = base + direction * length * 0.5
        for s in (-1.0, 1.0):
            # each half of the leaf tilts up from the midrib
            edge = mid + side * s * width / 2 + up * width * 0.25
            quarter = base + direction * length * 0.2 + side * s * width * 0.3 + up * width * 0.12
            outline = [base, quarter, edge, tip] if s > 0 else [base, tip, edge, quarter]
            n = np.cross(tip - base, edge - base) * s
            if n[1] < 0:
                n = -n
            m.add("Leaves", card(outline, n))
    # clip everything to the footprint: leaves may not reach past the pot's 0.5 m square
    for mat in m.order:
        for part in m.parts[mat]:
            pos = part[0]
            r = np.hypot(pos[:, 0], pos[:, 2])
            over = r > 0.245
            pos[over, 0] *= 0.245 / r[over]
            pos[over, 2] *= 0.245 / r[over]
            np.clip(pos[:, 1], 0.0, 1.4, out=pos[:, 1])
    return m


def deposit_boxes():
    """A wall of safe-deposit boxes: a steel carcass with a plinth and cornice, rows of small boxes
    above larger ones, each door with two brass keyholes and a number plate."""
    m = Mesh("deposit_boxes")
    st = "BrushedSteel"
    w, h, d = 3.0, 2.4, 0.5
    hw, hd = w / 2, d / 2
    m.add(st, box_between((-hw, 0.1, -hd), (hw, h - 0.1, hd - 0.02), skip=("-y", "+y")))
    m.add(st, box_between((-hw + 0.02, 0.0, -hd), (hw - 0.02, 0.1, hd - 0.03), skip=("-y",)))
    m.add(st, box_between((-hw - 0.0, h - 0.1, -hd), (hw, h, hd), bevel=0.01))
    rows = [(0.4, 5)] + [(0.3, 8)] * 2 + [(0.2, 10)] * 6
    y = 0.1
    for height, count in rows:
        cw = w / count
        for c in range(count):
            x0 = -hw + c * cw
            m.add(st, box_between((x0 + 0.006, y + 0.006, hd - 0.02), (x0 + cw - 0.006, y + height - 0.006, hd),
                                  skip=("-z",)))
            cx = x0 + cw / 2
            ky = y + height * 0.45
            for kx in (cx - 0.045, cx + 0.045):
                m.add("Brass", lathe([(0.011, 0.0), (0.011, 0.006), (0.0, 0.006)], 6),
                      chain(translate(kx, ky, hd), rot_x(90)))
            top = y + height
            m.add("Brass", box_between((cx - 0.035, top - 0.06, hd), (cx + 0.035, top - 0.035, hd + 0.003),
                                       skip=("-z",)))
            if height > 0.25:
                m.add("Brass", box_between((cx - 0.05, y + 0.05, hd), (cx + 0.05, y + 0.07, hd + 0.012),
                                           skip=("-z",)))
        y += height
    return m


def cash_stack():
    """A wooden pallet of banknote bricks: deck boards on blocks, wrapped bricks in layers, the top
    layer part full."""
    m = Mesh("cash_stack")
    w, h, d = 1.2, 1.0, 0.8
    hw, hd = w / 2, d / 2
    for x in (-hw + 0.05, 0.0, hw - 0.05):
        for z in (-hd + 0.05, 0.0, hd - 0.05):
            m.add("Wood", box_between((x - 0.05, 0.0, z - 0.05), (x + 0.05, 0.08, z + 0.05), skip=("-y",)))
    for z in (-hd + 0.05, 0.0, hd - 0.05):
        m.add("Wood", box_between((-hw, 0.08, z - 0.05), (hw, 0.1, z + 0.05)))
    for k in range(7):
        x = -hw + 0.06 + k * (w - 0.12) / 6
        m.add("Wood", box_between((x - 0.055, 0.1, -hd), (x + 0.055, 0.125, hd)))
    rng = random.Random("strongroom-cash")
    bw, bh, bd = 0.3, 0.215, 0.2
    for layer in range(4):
        y = 0.125 + layer * bh
        for i in range(4):
            for j in range(4):
                if layer == 3 and rng.random() < 0.35:
                    continue
                x0 = -hw + i * bw + 0.004
                z0 = -hd + j * bd + 0.004
                jitter = rng.uniform(-0.003, 0.003)
                x0 += jitter
                m.add("Cash", box_between((x0, y, z0), (x0 + bw - 0.008, y + bh - 0.004, z0 + bd - 0.008),
                                          skip=("-y",)))
                # the paper band round the middle of each brick
                xm = x0 + bw / 2
                m.add("Cash", box_between((xm - 0.02, y + 0.001, z0 - 0.002),
                                          (xm + 0.02, y + bh - 0.002, z0 + bd - 0.006), skip=("-y",)))
    return m


def car():
    """A parked saloon car, long along Z with its nose to +Z: body with a waist crease, a glazed
    cabin on pillars, wheels, bumpers, lamps and mirrors."""
    m = Mesh("car")
    pm = "PaintedMetal"
    hw = 0.9
    m.add(pm, box_between((-hw + 0.02, 0.28, -2.15), (hw - 0.02, 0.62, 2.15), bevel=0.09))
    m.add(pm, box_between((-hw, 0.55, -2.1), (hw, 0.86, 2.05), bevel=0.1))
    # bonnet and boot lids slope a little
    m.add(pm, box_between((-hw + 0.06, 0.84, 0.75), (hw - 0.06, 0.9, 2.0), bevel=0.03))
    m.add(pm, box_between((-hw + 0.06, 0.84, -2.05), (hw - 0.06, 0.92, -1.2), bevel=0.03))
    # the cabin: dark inside, glass all round, roof and pillars
    cabin = [(-1.2, 0.86), (0.75, 0.86), (0.25, 1.33), (-0.85, 1.33)]
    prof = np.array([[0, 0, 1, 0], [0, 1, 0, 0], [1, 0, 0, 0], [0, 0, 0, 1]], float)
    m.add("BlackPlastic", extrude([(z * 0.96 - 0.01, y - 0.01) for z, y in cabin], -0.74, 0.74), prof)
    m.add("Glass", extrude(cabin, -0.78, 0.78), prof)
    m.add(pm, box_between((-0.76, 1.33, -0.9), (0.76, 1.4, 0.3), bevel=0.03))
    for z0, z1, tilt in ((-1.2, -0.85, 1), (0.25, 0.75, -1)):
        for s in (-1, 1):
            x = s * 0.77
            m.add(pm, tube([(x, 0.86, z0 if tilt > 0 else z1), (x, 1.34, z1 if tilt > 0 else z0)], 0.03, 8))
    for s in (-1, 1):
        m.add(pm, tube([(s * 0.785, 0.88, -0.22), (s * 0.785, 1.33, -0.22)], 0.035, 8))
        # mirrors and door handles
        m.add(pm, box_between((0.8, 0.92, 0.6), (0.915, 1.0, 0.66), bevel=0.015), scale(s, 1.0, 1.0))
        for z in (0.2, -0.65):
            m.add("Chrome", box_between((hw - 0.01, 0.76, z), (hw + 0.012, 0.79, z + 0.12), bevel=0.005),
                  scale(s, 1.0, 1.0))
    # wheels
    for s in (-1, 1):
        for z in (1.35, -1.35):
            tyre = [(0.15, -0.1), (0.27, -0.11), (0.31, -0.09), (0.32, 0.0), (0.31, 0.09), (0.27, 0.11),
                    (0.15, 0.1)]
            place = chain(translate(s * (hw - 0.11), 0.32, z), rot_z(90 * s))
            m.add("BlackPlastic", lathe(tyre, 28, smooth=True), place)
            m.add("Chrome", lathe([(0.0, 0.08 * 1.0), (0.16, 0.08), (0.16, 0.095), (0.0, 0.1)], 20), place)
            m.add("BlackPlastic", lathe([(0.0, -0.06), (0.15, -0.06), (0.15, 0.08), (0.0, 0.08)], 20), place)
    # bumpers, lamps, the grille and the number plates
    for zs in (1.0, -1.0):
        flip = scale(1.0, 1.0, zs)
        m.add("BlackPlastic", box_between((-hw + 0.03, 0.3, 2.1), (hw - 0.03, 0.45, 2.2), bevel=0.04), flip)
        m.add("BlackPlastic", box_between((-0.22, 0.34, 2.19), (0.22, 0.43, 2.205)), flip)
        for s in (-1, 1):
            m.add("Chrome", box_between((s * 0.68 - 0.13, 0.6, 2.12), (s * 0.68 + 0.13, 0.7, 2.165), bevel=0.015),
                  flip)
    m.add("BlackPlastic", box_between((-0.42, 0.58, 2.12), (0.42, 0.72, 2.16), bevel=0.01))
    return m
