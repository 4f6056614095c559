"""The set pieces a player has to find: the vault door and its wheels, the alarm box and beacon,
the circuit box, the rotating-tile panel, the search light and the gas canister."""

import math

import numpy as np

from mdl_mesh import (Geom, Mesh, box, box_between, chain, cylinder, disc_ring, extrude, lathe, rot_x, rot_y,
                      rot_z, rounded_path, scale, sphere, torus, translate, tube)

# lathed parts are turned around Y; this lays their axis along +Z (a wheel, a lamp drum)
AXIS_Z = rot_x(90)


def _plate_with_hole(hw, hh, radius, segments=64):
    """The face of a rectangular plate (x +-hw, y +-hh, facing +Z at z = 0) with a round hole."""
    corners = [math.atan2(sy * hh, sx * hw) % (2 * math.pi) for sx in (-1, 1) for sy in (-1, 1)]
    angles = sorted(set([round(a, 9) for a in np.linspace(0, 2 * math.pi, segments, endpoint=False)]
                        + [round(a, 9) for a in corners]))
    pos, tris = [], []
    for a in angles:
        c, s = math.cos(a), math.sin(a)
        t = min(hw / abs(c) if abs(c) > 1e-9 else 1e9, hh / abs(s) if abs(s) > 1e-9 else 1e9)
        pos.append((radius * c, radius * s, 0.0))
        pos.append((t * c, t * s, 0.0))
    n = len(angles)
    for i in range(n):
        j = (i + 1) % n
        tris += [(2 * i, 2 * i + 1, 2 * j + 1), (2 * i, 2 * j + 1, 2 * j)]
    pos = np.asarray(pos)
    return Geom(pos, np.tile((0.0, 0.0, 1.0), (len(pos), 1)), pos[:, :2] * (1, -1), tris)


def vault_door():
    """The vault's steel frame filling a 4 x 3 m doorway and its round door, 2.6 m across, plugged
    into the bore: stepped rings, bolt heads round the face, locking bolts standing out radially,
    the hub the wheels fit on, and a heavy hinge on the +X side."""
    m = Mesh("vault_door")
    st = "BrushedSteel"
    cy = 1.5
    bore = 1.32
    front, back = 0.1, -0.3
    centre = translate(0.0, cy, 0.0)
    m.add(st, _plate_with_hole(2.0, 1.5, bore), chain(centre, translate(0.0, 0.0, front)))
    m.add(st, _plate_with_hole(2.0, 1.5, bore), chain(centre, translate(0.0, 0.0, back), scale(1.0, 1.0, -1.0)))
    m.add(st, box((4.0, 3.0, front - back), (0.0, 0.0, (front + back) / 2), skip=("+z", "-z", "-y")), centre)
    m.add(st, lathe([(bore, front), (bore, back)], 64), chain(centre, AXIS_Z))
    # a chamfered steel ring round the bore on the face, and a border round the frame
    m.add(st, lathe([(bore, front), (bore, front + 0.03), (bore + 0.06, front + 0.03), (bore + 0.1, front)], 64),
          chain(centre, AXIS_Z))
    for lo, hi in (((-2.0, 1.38), (2.0, 1.5)), ((-2.0, -1.5), (2.0, -1.38)),
                   ((-2.0, -1.38), (-1.88, 1.38)), ((1.88, -1.38), (2.0, 1.38))):
        m.add(st, box_between((lo[0], lo[1], front), (hi[0], hi[1], front + 0.03), bevel=0.01, skip=("-z",)), centre)
    # the door: a plug in the bore, a thick rim standing proud, concentric steps on its face
    prof = [(0.0, -0.2), (1.29, -0.2), (1.29, 0.12), (1.3, 0.12), (1.3, 0.25), (1.27, 0.28), (1.12, 0.28),
            (1.1, 0.265), (0.98, 0.265), (0.96, 0.28), (0.62, 0.28), (0.6, 0.265), (0.42, 0.265),
            (0.4, 0.28), (0.2, 0.28), (0.18, 0.29), (0.0, 0.29)]
    m.add(st, lathe(prof, 60), chain(centre, AXIS_Z))
    m.add("Chrome", lathe([(0.0, 0.29), (0.12, 0.29), (0.12, 0.295), (0.1, 0.3), (0.0, 0.3)], 32),
          chain(centre, AXIS_Z))
    for k in range(16):
        a = math.radians(k * 22.5 + 11.25)
        p = translate(1.19 * math.cos(a), cy + 1.19 * math.sin(a), 0.28)
        m.add("Chrome", lathe([(0.032, 0.0), (0.03, 0.01), (0.018, 0.019), (0.0, 0.02)], 10, smooth=True),
              chain(p, AXIS_Z))
    for k in range(12):
        a = k * 30.0 + 15.0
        bolt = chain(centre, rot_z(a - 90.0), translate(0.0, 1.3, 0.19))
        m.add("Chrome", lathe([(0.045, 0.0), (0.045, 0.16), (0.035, 0.175), (0.0, 0.178)], 10), bolt)
    # hinge: two arms from the door to a barrel on the frame's +X side, with mounting plates
    m.add("Chrome", cylinder(0.075, 1.3, 24, y0=-0.65), translate(1.62, cy, 0.2))
    for y in (-0.45, 0.45):
        m.add(st, box_between((0.95, y - 0.09, 0.14), (1.62, y + 0.09, 0.26), bevel=0.02), centre)
        m.add(st, box_between((1.56, y - 0.16, front), (1.8, y + 0.16, 0.16), bevel=0.015, skip=("-z",)), centre)
        m.add("Chrome", cylinder(0.09, 0.04, 24, y0=y + 0.1), translate(1.62, cy, 0.2))
    return m


def vault_wheel():
    """A chrome hand wheel, axis along Z, origin at its hub: rim, five dished spokes with knobs
    and a domed hub."""
    m = Mesh("vault_wheel")
    m.add("Chrome", torus(0.405, 0.04, 48, 12), chain(translate(0.0, 0.0, 0.03), AXIS_Z))
    m.add("Chrome", cylinder(0.085, 0.12, 24, y0=-0.075), AXIS_Z)
    m.add("Chrome", lathe([(0.0, 0.045), (0.07, 0.045), (0.06, 0.065), (0.035, 0.074), (0.0, 0.075)], 24,
                          smooth=True, creases=(1,)), AXIS_Z)
    for k in range(5):
        a = math.radians(90 + k * 72)
        d = np.array([math.cos(a), math.sin(a), 0.0])
        m.add("Chrome", tube([d * 0.07, d * 0.22 + (0, 0, 0.02), d * 0.39 + (0, 0, 0.03)], 0.02, 10))
        m.add("Chrome", sphere(0.028, 12, 6, centre=tuple(d * 0.405 + (0, 0, 0.045))))
    return m


def alarm_box():
    """A red wall alarm: back plate, a bell with its striker above, and a housing with a pull
    lever in a black slot. Origin on the wall at the back centre."""
    m = Mesh("alarm_box")
    m.add("AlarmRed", box_between((-0.2, -0.25, 0.0), (0.2, 0.25, 0.015), bevel=0.006))
    m.add("AlarmRed", box_between((-0.15, -0.24, 0.015), (0.15, -0.0, 0.095), bevel=0.015, skip=("-z",)))
    # bell: a chrome dome on a bracket, the striker beside it
    bell = chain(translate(0.0, 0.115, 0.015), AXIS_Z)
    m.add("BlackPlastic", cylinder(0.02, 0.03, 12), bell)
    m.add("Chrome", lathe([(0.0, 0.11), (0.03, 0.108), (0.07, 0.09), (0.1, 0.06), (0.115, 0.03), (0.12, 0.028),
                           (0.117, 0.035), (0.098, 0.063), (0.068, 0.093), (0.028, 0.112), (0.0, 0.114)],
                          36, smooth=True, creases=(5, 6)), bell)
    m.add("Chrome", lathe([(0.0, 0.114), (0.018, 0.114), (0.018, 0.125), (0.0, 0.125)], 12), bell)
    m.add("BlackPlastic", box_between((0.1, 0.0, 0.015), (0.14, 0.04, 0.05), bevel=0.006))
    m.add("Chrome", tube([(0.12, 0.03, 0.045), (0.12, 0.06, 0.07), (0.105, 0.08, 0.085)], 0.006, 8))
    # the lever: a black slot, a chrome arm hanging from its pivot, a black grip
    m.add("BlackPlastic", box_between((-0.03, -0.2, 0.095), (0.03, -0.03, 0.1), skip=("-z",)))
    m.add("Chrome", lathe([(0.0, 0.0), (0.022, 0.0), (0.022, 0.02), (0.0, 0.02)], 14),
          chain(translate(0.0, -0.06, 0.095), AXIS_Z))
    m.add("Chrome", tube([(0.0, -0.06, 0.11), (0.0, -0.15, 0.13), (0.0, -0.175, 0.13)], 0.009, 8))
    m.add("BlackPlastic", cylinder(0.014, 0.1, 12, y0=-0.05), chain(translate(0.0, -0.18, 0.13), rot_z(90)))
    return m


def alarm_beacon():
    """A rotating red beacon: a black base, a ribbed dome and a guard of three bars, so its turning
    shows."""
    m = Mesh("alarm_beacon")
    m.add("BlackPlastic", lathe([(0.0, 0.0), (0.125, 0.0), (0.125, 0.03), (0.115, 0.06), (0.105, 0.07), (0.0, 0.07)],
                                28))
    prof = [(0.1, 0.07), (0.1, 0.11), (0.104, 0.12), (0.1, 0.13), (0.1, 0.17), (0.104, 0.18), (0.1, 0.19),
            (0.095, 0.22), (0.08, 0.25), (0.055, 0.272), (0.028, 0.283), (0.0, 0.286)]
    m.add("AlarmRed", lathe(prof, 32, smooth=True, creases=(1, 2, 3, 4, 5, 6, 7)))
    for k in range(3):
        a = k * 120.0
        path = rounded_path([(0.0, 0.06, 0.116), (0.0, 0.2, 0.116), (0.0, 0.27, 0.07), (0.0, 0.297, 0.0)], 0.04, 4)
        m.add("BlackPlastic", tube(path, 0.006, 6), rot_y(a))
    m.add("BlackPlastic", cylinder(0.018, 0.008, 12, y0=0.292))
    return m


def circuit_box():
    """An open electrical panel: a steel box open to the front with a flange, two rails of
    breakers, a main isolator, cable glands in the top and copper wires running down to the
    breakers and an earth bar. Origin on the wall at the back centre."""
    m = Mesh("circuit_box")
    pm = "PaintedMetal"
    hw, hh, d, t = 0.3, 0.4, 0.2, 0.012
    m.add(pm, box_between((-hw, -hh, 0.0), (hw, hh, t)))
    for lo, hi in (((-hw, -hh), (-hw + t, hh)), ((hw - t, -hh), (hw, hh))):
        m.add(pm, box_between((lo[0], lo[1], t), (hi[0], hi[1], d - 0.01), bevel=0.003))
    for lo, hi in (((-hw + t, hh - t), (hw - t, hh)), ((-hw + t, -hh), (hw - t, -hh + t))):
        m.add(pm, box_between((lo[0], lo[1], t), (hi[0], hi[1], d - 0.01), bevel=0.003))
    for lo, hi in (((-hw, hh - 0.03), (hw, hh)), ((-hw, -hh), (hw, -hh + 0.03)),
                   ((-hw, -hh), (-hw + 0.03, hh)), ((hw - 0.03, -hh), (hw, hh))):
        m.add(pm, box_between((lo[0], lo[1], d - 0.01), (hi[0], hi[1], d), bevel=0.003))
    m.add(pm, box_between((-hw + 0.03, -hh + 0.03, t), (hw - 0.03, hh - 0.03, t + 0.008)))
    # hinge pins on the left where the (missing) door hung
    for y in (-0.28, 0.28):
        m.add(pm, cylinder(0.008, 0.06, 8, y0=y - 0.03), translate(-hw + 0.008, 0.0, d - 0.012))
    rails = (0.07, -0.17)
    rng = [1, 0, 1, 1, 0, 1, 1, 1]
    for r, y in enumerate(rails):
        m.add(pm, box_between((-0.24, y - 0.018, t + 0.008), (0.24, y + 0.018, t + 0.02)))
        for k in range(8):
            x = -0.2 + k * 0.052
            m.add("BlackPlastic", box_between((x - 0.024, y - 0.045, t + 0.02), (x + 0.024, y + 0.045, t + 0.085),
                                              bevel=0.004, skip=("-z",)))
            up = 1.0 if rng[(k + r * 3) % 8] else -1.0
            m.add("BlackPlastic", box_between((x - 0.008, -0.004, 0.0), (x + 0.008, 0.028, 0.012), skip=("-z",)),
                  chain(translate(0.0, y, t + 0.085), rot_x(-25 * up), scale(1.0, up, 1.0)))
            # a wire from each breaker's top terminal up to the glands
            gx = -0.15 + (k % 4) * 0.1
            top = (gx, hh - 0.01, 0.07 + 0.02 * (k // 4))
            path = rounded_path([(x, y + 0.045, t + 0.05), (x, y + 0.08, t + 0.05),
                                 ((x + gx) / 2, y + 0.1 + 0.02 * r, 0.09), (gx, hh - 0.08, top[2]), top], 0.03, 2)
            m.add("Wires", tube(path, 0.0045, 5, caps=False))
            # and from its bottom terminal down to the earth and neutral bar
            bottom = rounded_path([(x, y - 0.045, t + 0.04), (x, y - 0.08, t + 0.04), (x * 0.9, -0.33, t + 0.03)],
                                  0.02, 2)
            m.add("Wires", tube(bottom, 0.0035, 5, caps=False))
    m.add("Wires", box_between((-0.22, -0.345, t + 0.008), (0.22, -0.325, t + 0.03), bevel=0.003))
    # main isolator with its rotary handle
    m.add("BlackPlastic", box_between((-0.25, 0.19, t + 0.008), (-0.13, 0.32, t + 0.1), bevel=0.006))
    m.add("BlackPlastic", box_between((-0.2, 0.2, t + 0.1), (-0.18, 0.31, t + 0.13), bevel=0.006))
    for k in range(4):
        gx = -0.15 + k * 0.1
        m.add("BlackPlastic", cylinder(0.022, 0.05, 14, y0=hh - 0.04), translate(gx, 0.0, 0.08))
    return m


def tile_panel():
    """A wall panel of 2 x 2 square tiles in a steel housing, each tile marked with an arrow so
    its turn shows. Origin on the wall at the back centre."""
    m = Mesh("tile_panel")
    pm = "PaintedMetal"
    m.add(pm, box_between((-0.25, -0.25, 0.0), (0.25, 0.25, 0.045), bevel=0.008))
    m.add(pm, box_between((-0.235, -0.235, 0.045), (0.235, 0.235, 0.05)))
    for cx in (-0.11, 0.11):
        for cy in (-0.11, 0.11):
            m.add("Screen", box_between((cx - 0.098, cy - 0.098, 0.05), (cx + 0.098, cy + 0.098, 0.072), bevel=0.008,
                                        skip=("-z",)))
            arrow = [(0.0, 0.07), (-0.045, 0.02), (-0.018, 0.02), (-0.018, -0.06), (0.018, -0.06), (0.018, 0.02),
                     (0.045, 0.02)]
            m.add(pm, extrude(arrow, 0.072, 0.08), translate(cx, cy, 0.0))
    for x in (-0.22, 0.22):
        for y in (-0.22, 0.22):
            m.add(pm, lathe([(0.0, 0.0), (0.008, 0.0), (0.008, 0.003), (0.0, 0.004)], 8),
                  chain(translate(x, y, 0.045), AXIS_Z))
    return m


def search_light():
    """A floodlight on a tripod: three splayed legs with feet and braces, a column, a yoke and a
    lamp drum at 1.9 m facing +Z tilted 20 degrees down, with a glowing lens, cooling fins, a
    handle and its cable down to the floor."""
    m = Mesh("search_light")
    pm = "PaintedMetal"
    hub = np.array([0.0, 1.05, 0.0])
    for k in range(3):
        a = math.radians(90 + k * 120)
        foot = np.array([0.37 * math.cos(a), 0.025, 0.37 * math.sin(a)])
        m.add(pm, tube([hub + (foot - hub) * 0.03, foot], 0.018, 8))
        m.add("BlackPlastic", cylinder(0.03, 0.025, 12), translate(foot[0], 0.0, foot[2]))
        mid = hub + (foot - hub) * 0.55
        m.add(pm, tube([mid, (0.0, mid[1] - 0.05, 0.0)], 0.009, 6))
    m.add(pm, cylinder(0.04, 0.14, 14, y0=0.98))
    m.add(pm, cylinder(0.028, 0.1, 12, y0=0.4))
    m.add(pm, cylinder(0.022, 0.7, 12, y0=1.12))
    m.add("BlackPlastic", cylinder(0.032, 0.04, 12, y0=1.35))
    yoke = rounded_path([(-0.245, 1.9, 0.0), (-0.245, 1.74, 0.0), (0.245, 1.74, 0.0), (0.245, 1.9, 0.0)], 0.05, 4)
    m.add(pm, tube(yoke, 0.016, 8))
    head = chain(translate(0.0, 1.9, 0.0), rot_x(20))
    drum = [(0.0, -0.2), (0.15, -0.2), (0.185, -0.175), (0.19, -0.14), (0.19, 0.15), (0.208, 0.16),
            (0.208, 0.2), (0.186, 0.2), (0.186, 0.17)]
    m.add(pm, lathe(drum, 36), chain(head, AXIS_Z))
    m.add("LampGlow", lathe([(0.186, 0.17), (0.0, 0.178)], 36), chain(head, AXIS_Z))
    for k in range(5):
        m.add("BlackPlastic", disc_ring(0.188, 0.212, 0.008, 36), chain(head, translate(0.0, 0.0, -0.12 + k * 0.035),
                                                                        AXIS_Z))
    m.add("BlackPlastic", lathe([(0.0, -0.21), (0.12, -0.21), (0.14, -0.2), (0.0, -0.2)], 24), chain(head, AXIS_Z))
    for s in (-1.0, 1.0):
        m.add("BlackPlastic", cylinder(0.035, 0.035, 16, y0=0.19), chain(head, rot_z(-90 * s)))
    m.add("BlackPlastic", tube(rounded_path([(0.0, 0.185, -0.1), (0.0, 0.27, -0.08), (0.0, 0.27, 0.06),
                                             (0.0, 0.185, 0.08)], 0.02, 3), 0.012, 8), head)
    cable = rounded_path([(0.0, -0.05, -0.2), (0.0, -0.2, -0.3)], 0.05, 2)
    pts = [np.asarray(head[:3, :3] @ np.asarray(p) + head[:3, 3]) for p in cable]
    pts += [np.array([0.0, 1.3, -0.06]), np.array([0.0, 0.7, -0.05]), np.array([0.0, 0.15, -0.12]),
            np.array([0.0, 0.012, -0.3])]
    m.add("BlackPlastic", tube(pts, 0.008, 6))
    return m


def gas_canister():
    """An upright gas cylinder: a red body with a domed shoulder and a foot ring, a collar, and a
    chrome valve with its handwheel and outlet."""
    m = Mesh("gas_canister")
    body = [(0.0, 0.03), (0.16, 0.03), (0.172, 0.045), (0.175, 0.08), (0.175, 0.86), (0.168, 0.93),
            (0.145, 0.99), (0.1, 1.03), (0.045, 1.05), (0.0, 1.052)]
    m.add("CanisterRed", lathe(body, 36, smooth=True, creases=(1, 4)))
    m.add("CanisterRed", lathe([(0.16, 0.0), (0.172, 0.0), (0.172, 0.05), (0.16, 0.05), (0.16, 0.0)], 36))
    m.add("CanisterRed", disc_ring(0.172, 0.18, 0.025, 36), translate(0.0, 0.55, 0.0))
    m.add("Chrome", cylinder(0.032, 0.05, 16, y0=1.04))
    m.add("Chrome", box_between((-0.03, 1.085, -0.03), (0.03, 1.15, 0.03), bevel=0.008))
    m.add("Chrome", cylinder(0.008, 0.03, 8, y0=1.15))
    m.add("Chrome", torus(0.04, 0.007, 20, 6), translate(0.0, 1.178, 0.0))
    for a in (0, 60, 120):
        m.add("Chrome", tube([(-0.04, 1.178, 0.0), (0.04, 1.178, 0.0)], 0.004, 6), rot_y(a))
    m.add("Chrome", cylinder(0.012, 0.01, 10, y0=1.182))
    m.add("Chrome", tube([(0.03, 1.115, 0.0), (0.08, 1.115, 0.0)], 0.012, 10))
    m.add("Chrome", lathe([(0.0, 0.0), (0.018, 0.0), (0.018, 0.015), (0.0, 0.015)], 8),
          chain(translate(0.08, 1.115, 0.0), rot_z(-90)))
    return m
