"""The building's fittings: doors and their frames, windows, lamps, the stairs and the street lamp."""

import math

import numpy as np

from mdl_mesh import (Geom, Mesh, box_between, chain, cylinder, disc_ring, extrude, lathe, rot_x,
                      rot_y, rounded_path, scale, sphere, translate, tube)

MIRROR_Z = scale(1.0, 1.0, -1.0)
SWAP_YZ = np.array([[1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], float)
# a prism made in (x = z, y = y) and extruded along its z, laid across the world's x
PROFILE_ZY = np.array([[0, 0, 1, 0], [0, 1, 0, 0], [1, 0, 0, 0], [0, 0, 0, 1]], float)


def lever_handle(m, material, x, y, face_z, reach=-0.12):
    """A lever door handle on the face at z = face_z (facing +Z): a round rose, a spindle and a
    lever pointing `reach` metres along x (towards the hinge), its end turned back to the door,
    and a key escutcheon below."""
    m.add(material, lathe([(0.0, 0.0), (0.028, 0.0), (0.028, 0.004), (0.022, 0.011), (0.0, 0.011)], 20),
          chain(translate(x, y, face_z), rot_x(90)))
    m.add(material, cylinder(0.009, 0.05, 12), chain(translate(x, y, face_z), rot_x(90)))
    direction = 1.0 if reach > 0 else -1.0
    path = rounded_path([(x, y, face_z + 0.05), (x + reach, y, face_z + 0.05),
                         (x + reach + 0.012 * direction, y, face_z + 0.03)], 0.02, 3)
    m.add(material, tube(path, 0.009, 10))
    m.add(material, lathe([(0.0, 0.0), (0.016, 0.0), (0.016, 0.006), (0.0, 0.006)], 14),
          chain(translate(x, y - 0.1, face_z), rot_x(90)))


def door_leaf():
    """A four-panelled walnut door, the hinge edge on x = 0, lever handles on both faces."""
    m = Mesh("door_leaf")
    w, h, t = 1.0, 2.1, 0.025
    mat = "WoodPanel"
    # the core behind the panels, then stiles and rails standing proud of it
    m.add(mat, box_between((0.01, 0.01, -0.016), (w - 0.01, h - 0.01, 0.016)))
    frame = [
        ((0.0, 0.0), (0.13, h)), ((w - 0.13, 0.0), (w, h)),  # stiles
        ((0.13, h - 0.14), (w - 0.13, h)), ((0.13, 0.0), (w - 0.13, 0.24)),  # top, bottom rails
        ((0.13, 0.94), (w - 0.13, 1.1)),  # lock rail
        ((0.47, 0.24), (0.53, 0.94)), ((0.47, 1.1), (0.53, h - 0.14)),  # muntins
    ]
    for (x0, y0), (x1, y1) in frame:
        m.add(mat, box_between((x0, y0, -t), (x1, y1, t), bevel=0.004))
    # raised fields inside each opening, bevelled so they catch the light
    for (x0, x1) in ((0.16, 0.44), (0.56, 0.84)):
        for (y0, y1) in ((0.27, 0.91), (1.13, h - 0.17)):
            m.add(mat, box_between((x0, y0, -0.021), (x1, y1, 0.021), bevel=0.012))
    for face in (np.eye(4), MIRROR_Z):
        sub = Mesh("handle")
        lever_handle(sub, "Brass", 0.88, 1.0, t)
        _merge(m, sub, face)
    # hinge knuckles on the hinge edge
    for y in (0.25, 1.05, 1.85):
        m.add("Brass", cylinder(0.011, 0.1, 10, y0=y - 0.05), translate(0.0, 0.0, 0.0))
    return m


def _merge(dst, src, matrix):
    for mat in src.order:
        for pos, nrm, uv, tris, joints in src.parts[mat]:
            dst.add(mat, Geom(pos, nrm, uv, tris), matrix)


def _moulding_profile(width, depth):
    """The cross-section (x across, y out of the wall) of an architrave `width` wide."""
    return [(0.0, 0.0), (width, 0.0), (width, depth * 0.55), (width - 0.012, depth),
            (0.03, depth), (0.012, depth * 0.8), (0.0, depth * 0.7)]


def door_frame():
    """Jamb linings through a 0.3 m wall and moulded architraves on both faces, around a
    1.0 x 2.1 m opening."""
    m = Mesh("door_frame")
    mat = "Trim"
    half, top, wall = 0.5, 2.1, 0.15
    for s in (-1.0, 1.0):
        m.add(mat, box_between((s * half if s > 0 else -half - 0.02, 0.0, -wall),
                               (half + 0.02 if s > 0 else -half, top, wall)))
        # door stop
        m.add(mat, box_between((half - 0.015 if s > 0 else -half, 0.0, -0.05),
                               (half if s > 0 else -half + 0.015, top, -0.027)))
    m.add(mat, box_between((-half - 0.02, top, -wall), (half + 0.02, top + 0.02, wall)))
    m.add(mat, box_between((-half, top - 0.015, -0.05), (half, top, -0.027)))
    prof = _moulding_profile(0.09, 0.01)
    for face in (1.0, -1.0):
        facing = np.eye(4) if face > 0 else rot_y(180)
        for side in (-1.0, 1.0):
            # a vertical architrave: profile in x (outwards from the opening) and z, run up y
            poly = [(side * (half + px - 0.01), pz) for px, pz in prof]
            g = extrude(poly, 0.0, top + 0.09)
            m.add(mat, g, chain(facing, translate(0.0, 0.0, wall), SWAP_YZ))
            # a plinth block where it meets the floor
            m.add(mat, box_between((side * (half + 0.04) - 0.055, 0.0, 0.0),
                                   (side * (half + 0.04) + 0.055, 0.16, 0.012), bevel=0.003),
                  chain(facing, translate(0.0, 0.0, wall)))
        # the head architrave
        m.add(mat, box_between((-half - 0.1, top - 0.01, 0.0), (half + 0.1, top + 0.1, 0.012), bevel=0.003),
              chain(facing, translate(0.0, 0.0, wall)))
    return m


def window():
    """An aluminium window: frame, a mullion, a transom with fanlights above, glass, and a sill
    both sides of the wall."""
    m = Mesh("window")
    f = "WindowFrame"
    w, h = 1.0, 1.6
    fw, d = 0.06, 0.045
    sill_t = 0.035
    m.add(f, box_between((-w, 0.0, -0.15), (w, sill_t, 0.15), bevel=0.006))  # sill, in and out
    # sharp-edged members: the window repeats along every facade, so it stays light
    for x0, x1 in ((-w, -w + fw), (w - fw, w), (-0.03, 0.03)):
        m.add(f, box_between((x0, sill_t, -d), (x1, h, d), skip=("-y",)))
    for y0, y1 in ((h - fw, h), (sill_t, sill_t + fw * 0.8), (1.18, 1.23)):
        m.add(f, box_between((-w + fw, y0, -d), (w - fw, y1, d)))
    # glazing beads hold the glass in every opening
    for (x0, x1) in ((-w + fw, -0.03), (0.03, w - fw)):
        for (y0, y1) in ((sill_t + fw * 0.8, 1.18), (1.23, h - fw)):
            m.add("Glass", box_between((x0 + 0.005, y0 + 0.005, -0.005), (x1 - 0.005, y1 - 0.005, 0.005)))
            for z in (-0.012, 0.012):
                for lo, hi in (((x0, y0), (x1, y0 + 0.012)), ((x0, y1 - 0.012), (x1, y1)),
                               ((x0, y0), (x0 + 0.012, y1)), ((x1 - 0.012, y0), (x1, y1))):
                    m.add(f, box_between((lo[0], lo[1], z - 0.007), (hi[0], hi[1], z + 0.007)))
    # a handle on the inside of each lower sash
    for x in (-0.09, 0.09):
        m.add("WindowFrame", box_between((x - 0.012, 0.62, -0.075), (x + 0.012, 0.76, -0.045), bevel=0.005, skip=("+z",)))
    return m


def ceiling_lamp():
    """A recessed square ceiling panel: a chrome trim, a glowing diffuser and a louvre grid."""
    m = Mesh("ceiling_lamp")
    s, t = 0.3, 0.03
    m.add("LampGlow", box_between((-s + t, -0.05, -s + t), (s - t, -0.006, s - t)))
    for lo, hi in (((-s, -s), (s, -s + t)), ((-s, s - t), (s, s)),
                   ((-s, -s + t), (-s + t, s - t)), ((s - t, -s + t), (s, s - t))):
        m.add("Chrome", box_between((lo[0], -0.06, lo[1]), (hi[0], 0.0, hi[1]), bevel=0.006, skip=("+y",)))
    for k in (-1, 1):
        c = k * (s - t) / 3.0
        m.add("Chrome", box_between((c - 0.006, -0.056, -s + t), (c + 0.006, -0.03, s - t), skip=("+y",)))
        m.add("Chrome", box_between((-s + t, -0.056, c - 0.006), (s - t, -0.03, c + 0.006), skip=("+y",)))
    return m


def pendant_lamp():
    """A brass lobby pendant: ceiling canopy, a rod, a bell shade and a glowing diffuser below."""
    m = Mesh("pendant_lamp")
    m.add("Brass", lathe([(0.0, -0.03), (0.07, -0.03), (0.075, -0.015), (0.075, 0.0), (0.0, 0.0)], 24))
    m.add("Brass", cylinder(0.008, 0.44, 10, y0=-0.47))
    m.add("Brass", lathe([(0.0, -0.5), (0.03, -0.5), (0.035, -0.47), (0.02, -0.46), (0.0, -0.46)], 16))
    # the shade: an outer skin walked up from the rim, the inner skin back down, a rolled lip
    outer = [(0.25, -0.78), (0.235, -0.72), (0.19, -0.64), (0.12, -0.56), (0.06, -0.51), (0.035, -0.5)]
    inner = [(0.025, -0.505), (0.055, -0.52), (0.115, -0.575), (0.18, -0.65), (0.225, -0.725),
             (0.24, -0.775)]
    m.add("Brass", lathe(inner + [(0.245, -0.79), (0.255, -0.79)] + outer, 40, smooth=True,
                         creases=(len(inner), len(inner) + 1)))
    m.add("LampGlow", lathe([(0.0, -0.77), (0.236, -0.77), (0.0, -0.6)], 40))
    m.add("LampGlow", sphere(0.05, 16, 8, centre=(0.0, -0.62, 0.0)))
    return m


def stairs():
    """A concrete flight rising along +Z from y 0 to 3 over 5 m, with chrome nosings and a rail
    on each side."""
    m = Mesh("stairs")
    steps, rise, depth, width = 17, 3.0, 5.0, 2.0
    r, g = rise / steps, depth / steps
    z0 = -depth / 2
    poly = [(z0, 0.0)]
    for k in range(steps):
        poly.append((z0 + k * g, (k + 1) * r))
        poly.append((z0 + (k + 1) * g, (k + 1) * r))
    slope = math.atan2(rise, depth)
    thick = 0.2 / math.cos(slope)
    poly += [(depth / 2, rise - thick), (z0 + thick / math.tan(slope), 0.0)]
    m.add("Concrete", extrude(poly, -width / 2, width / 2), PROFILE_ZY)
    for k in range(steps):
        zf = z0 + k * g
        m.add("Chrome", box_between((-width / 2 + 0.05, (k + 1) * r - 0.012, zf - 0.004),
                                    (width / 2 - 0.05, (k + 1) * r + 0.004, zf + 0.045), skip=("-y", "-z")))
    for side in (-1.0, 1.0):
        x = side * (width / 2 - 0.08)
        posts = [1, 5, 9, 13, 16]
        tops = []
        for k in posts:
            zc = z0 + (k + 0.5) * g
            y0 = (k + 1) * r
            m.add("Chrome", cylinder(0.02, 0.9, 10, y0=y0, caps=False), translate(x, 0.0, zc))
            m.add("Chrome", lathe([(0.0, 0.0), (0.04, 0.0), (0.04, 0.01), (0.02, 0.02), (0.0, 0.02)], 12),
                  translate(x, y0, zc))
            tops.append((x, y0 + 0.9, zc))
        first, last = tops[0], tops[-1]
        run = (last[1] - first[1]) / (last[2] - first[2])
        start = (x, first[1] - run * 0.25, first[2] - 0.25)
        end = (x, last[1] + run * 0.07, last[2] + 0.07)
        path = rounded_path([(x, start[1] - 0.12, start[2] - 0.05), start, end,
                             (x, end[1] - 0.1, end[2] + 0.05)], 0.06, 4)
        m.add("Chrome", tube(path, 0.024, 12))
    return m


def lamp_post():
    """A cast street lamp: a fluted base, a tapering pole and a lantern leaning over +Z."""
    m = Mesh("lamp_post")
    pm = "PaintedMetal"
    m.add(pm, lathe([(0.0, 0.0), (0.18, 0.0), (0.18, 0.05), (0.15, 0.08), (0.12, 0.3), (0.14, 0.34),
                     (0.09, 0.4), (0.0, 0.4)], 24))
    m.add(pm, cylinder(0.07, 4.25, 16, y0=0.4, radius_top=0.045, caps=False))
    m.add(pm, disc_ring(0.04, 0.065, 0.04, 16), translate(0.0, 1.2, 0.0))
    path = rounded_path([(0.0, 4.6, 0.0), (0.0, 4.84, 0.0), (0.0, 4.9, 0.06), (0.0, 4.88, 0.1)], 0.06, 5)
    m.add(pm, tube(path, 0.03, 12))
    m.add(pm, sphere(0.05, 12, 8, centre=(0.0, 4.62, 0.0)))
    # the lantern: a hood over a glowing bowl
    m.add(pm, lathe([(0.0, 4.86), (0.1, 4.86), (0.1, 4.88), (0.07, 4.96), (0.02, 5.0), (0.0, 5.0)], 24),
          translate(0.0, 0.0, 0.1))
    m.add("LampGlow", lathe([(0.0, 4.74), (0.05, 4.745), (0.085, 4.79), (0.095, 4.86), (0.0, 4.86)], 24,
                            smooth=True), translate(0.0, 0.0, 0.1))
    return m
