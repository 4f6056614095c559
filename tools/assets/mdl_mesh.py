"""Parametric parts for the bank's models, and the mesh they are gathered into.

Every part is made in its own space (metres, Y up) as a `Geom` (positions, normals, UVs,
triangles), then placed by a 4x4 matrix into a `Mesh`, which keeps one triangle list per
material, in the order the materials first appear. UVs are in metres of the part's own surface
(the renderer divides by the material's tileMetres), so a long panel and a short one show the
same grain. Tangents come from the UVs once the whole model is built.

Normals: flat faces stay flat and meet at hard edges; bevels, cylinders, tori and lathed
profiles are smooth around. Triangles are wound counter-clockwise seen from outside: each one
is turned to agree with its vertices' normals, so a part never has to care about winding.
"""

import math

import numpy as np

EPS = 1e-9


# ---------------------------------------------------------------------------------------------
# Matrices


def translate(x, y=0.0, z=0.0):
    m = np.eye(4)
    m[:3, 3] = (x, y, z)
    return m


def scale(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return np.diag([x, y, z, 1.0])


def _rot(axis, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    m = np.eye(4)
    i, j = [(1, 2), (2, 0), (0, 1)][axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
    return m


def rot_x(degrees):
    return _rot(0, degrees)


def rot_y(degrees):
    return _rot(1, degrees)


def rot_z(degrees):
    return _rot(2, degrees)


def chain(*matrices):
    """The matrices applied right to left, as written: chain(T, R) rotates, then moves."""
    m = np.eye(4)
    for step in matrices:
        m = m @ step
    return m


def along(p0, p1):
    """A matrix taking the part's +Y axis from the origin onto the segment p0 -> p1 (length kept:
    the part is built with its length along Y)."""
    p0, p1 = np.asarray(p0, float), np.asarray(p1, float)
    d = p1 - p0
    length = np.linalg.norm(d)
    y = d / length
    ref = np.array([0.0, 0.0, 1.0]) if abs(y[2]) < 0.9 else np.array([1.0, 0.0, 0.0])
    x = np.cross(y, ref)
    x /= np.linalg.norm(x)
    z = np.cross(x, y)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = x, y, z, p0
    return m


# ---------------------------------------------------------------------------------------------
# Geometry


class Geom:
    """One part in its own space."""

    def __init__(self, pos, nrm, uv, tris):
        self.pos = np.asarray(pos, float).reshape(-1, 3)
        self.nrm = np.asarray(nrm, float).reshape(-1, 3)
        self.uv = np.asarray(uv, float).reshape(-1, 2)
        self.tris = np.asarray(tris, np.int64).reshape(-1, 3)

    @staticmethod
    def join(geoms):
        pos, nrm, uv, tris, base = [], [], [], [], 0
        for g in geoms:
            pos.append(g.pos)
            nrm.append(g.nrm)
            uv.append(g.uv)
            tris.append(g.tris + base)
            base += len(g.pos)
        return Geom(np.concatenate(pos), np.concatenate(nrm), np.concatenate(uv),
                    np.concatenate(tris))


def _normalise(v):
    n = np.linalg.norm(v, axis=-1, keepdims=True)
    return v / np.maximum(n, EPS)


# The UV axes of each box face, seen from outside: (u from, u sign, v from, v sign). Vertical faces
# keep v running down the world's Y, so boards and brushing keep their direction on every side.
_FACE_UV = {
    (0, 1): (2, -1, 1, -1), (0, -1): (2, 1, 1, -1),
    (1, 1): (0, 1, 2, 1), (1, -1): (0, 1, 2, -1),
    (2, 1): (0, 1, 1, -1), (2, -1): (0, -1, 1, -1),
}
FACES = {"+x": (0, 1), "-x": (0, -1), "+y": (1, 1), "-y": (1, -1), "+z": (2, 1), "-z": (2, -1)}


def box(size, centre=(0.0, 0.0, 0.0), bevel=0.0, skip=(), uv_offset=(0.0, 0.0, 0.0)):
    """A box of `size` around `centre`, its edges rounded by `bevel` metres (0: sharp). `skip`
    leaves out faces nobody sees ("-y" for a part standing on the floor, "-z" against a wall)."""
    half = np.asarray(size, float) / 2.0
    r = min(float(bevel), 0.45 * float(np.min(half * 2)))
    centre = np.asarray(centre, float)
    off = np.asarray(uv_offset, float) + centre
    geoms = []
    for name, (a, s) in FACES.items():
        if name in skip:
            continue
        b, c = [i for i in range(3) if i != a]
        if r > 0:
            cb = [-half[b], -half[b] + r, half[b] - r, half[b]]
            cc = [-half[c], -half[c] + r, half[c] - r, half[c]]
        else:
            cb, cc = [-half[b], half[b]], [-half[c], half[c]]
        nb, nc = len(cb), len(cc)
        pts = np.zeros((nb, nc, 3))
        pts[:, :, a] = s * half[a]
        pts[:, :, b] = np.asarray(cb)[:, None]
        pts[:, :, c] = np.asarray(cc)[None, :]
        pts = pts.reshape(-1, 3)
        face_n = np.zeros(3)
        face_n[a] = s
        if r > 0:
            inner = np.clip(pts, -(half - r), half - r)
            d = pts - inner
            n = _normalise(d)
            pts = inner + n * r
        else:
            n = np.tile(face_n, (len(pts), 1))
        ua, us, va, vs = _FACE_UV[(a, s)]
        uv = np.stack([(pts[:, ua] + off[ua]) * us, (pts[:, va] + off[va]) * vs], axis=1)
        tris = []
        for i in range(nb - 1):
            for j in range(nc - 1):
                p00, p10, p11, p01 = i * nc + j, (i + 1) * nc + j, (i + 1) * nc + j + 1, i * nc + j + 1
                tris += [(p00, p10, p11), (p00, p11, p01)]
        geoms.append(Geom(pts + centre, n, uv, tris))
    return Geom.join(geoms)


def box_between(lo, hi, bevel=0.0, skip=()):
    lo, hi = np.asarray(lo, float), np.asarray(hi, float)
    return box(hi - lo, (lo + hi) / 2.0, bevel, skip)


def lathe(profile, segments=24, smooth=False, arc=(0.0, 360.0), creases=()):
    """A surface of revolution around Y of `profile`, (radius, y) points ordered so the outside is
    on the right when walking along them (bottom centre, out, up, back to the top centre).
    `smooth` shares normals along the profile (domes, bellies) except at the `creases` indices;
    otherwise every profile segment is flat along its length, as turned metal is."""
    prof = np.asarray(profile, float)
    seg_dir = prof[1:] - prof[:-1]
    seg_len = np.linalg.norm(seg_dir, axis=1)
    seg_n = _normalise(np.stack([seg_dir[:, 1], -seg_dir[:, 0]], axis=1))
    a0, a1 = math.radians(arc[0]), math.radians(arc[1])
    angles = np.linspace(a0, a1, segments + 1)
    r_ref = max(float(np.max(prof[:, 0])), 0.01)
    ring_u = angles * r_ref
    dist = np.concatenate([[0.0], np.cumsum(seg_len)])

    def ring(rv, nv, v):
        ca, sa = np.cos(angles), np.sin(angles)
        p = np.stack([rv[0] * sa, np.full_like(ca, rv[1]), rv[0] * ca], axis=1)
        n = np.stack([nv[0] * sa, np.full_like(ca, nv[1]), nv[0] * ca], axis=1)
        uv = np.stack([ring_u, np.full_like(ca, -v)], axis=1)
        return p, n, uv

    rows = []  # (positions, normals, uvs) per profile row, several rows per point when creased
    strips = []  # pairs of row indices forming a band
    if smooth:
        pn = np.zeros((len(prof), 2))
        pn[:-1] += seg_n
        pn[1:] += seg_n
        pn = _normalise(pn)
        row_of = {}
        for i in range(len(prof)):
            if i in creases and 0 < i < len(prof) - 1:
                row_of[(i, "in")] = len(rows)
                rows.append(ring(prof[i], seg_n[i - 1], dist[i]))
                row_of[(i, "out")] = len(rows)
                rows.append(ring(prof[i], seg_n[i], dist[i]))
            else:
                row_of[(i, "in")] = row_of[(i, "out")] = len(rows)
                rows.append(ring(prof[i], pn[i], dist[i]))
        for i in range(len(prof) - 1):
            strips.append((row_of[(i, "out")], row_of[(i + 1, "in")]))
    else:
        for i in range(len(prof) - 1):
            strips.append((len(rows), len(rows) + 1))
            rows.append(ring(prof[i], seg_n[i], dist[i]))
            rows.append(ring(prof[i + 1], seg_n[i], dist[i + 1]))
    n_ring = segments + 1
    pos = np.concatenate([r[0] for r in rows])
    nrm = np.concatenate([r[1] for r in rows])
    uv = np.concatenate([r[2] for r in rows])
    tris = []
    for ra, rb in strips:
        for k in range(segments):
            a, b = ra * n_ring + k, ra * n_ring + k + 1
            c, d = rb * n_ring + k + 1, rb * n_ring + k
            tris += [(a, b, c), (a, c, d)]
    return Geom(pos, nrm, uv, tris)


def cylinder(radius, height, segments=20, y0=0.0, caps=True, radius_top=None):
    """An upright cylinder (or a cone frustum with `radius_top`) from y0 to y0 + height."""
    rt = radius if radius_top is None else radius_top
    prof = [(radius, y0), (rt, y0 + height)]
    if caps:
        prof = [(0.0, y0)] + prof + [(0.0, y0 + height)]
    return lathe(prof, segments)


def disc_ring(r_in, r_out, depth, segments=32):
    """A flat ring (washer) of `depth` along Y, centred on y = 0."""
    h = depth / 2
    return lathe([(r_in, h), (r_in, -h), (r_out, -h), (r_out, h), (r_in, h)], segments)


def torus(major, minor, seg_major=32, seg_minor=12):
    """A ring around Y (a wheel rim, a handle loop), smooth all over."""
    u = np.linspace(0, 2 * math.pi, seg_major + 1)
    v = np.linspace(0, 2 * math.pi, seg_minor + 1)
    uu, vv = np.meshgrid(u, v, indexing="ij")
    cx, cz = np.sin(uu), np.cos(uu)
    rr = major + minor * np.cos(vv)
    pos = np.stack([rr * cx, minor * np.sin(vv), rr * cz], axis=-1).reshape(-1, 3)
    nrm = np.stack([np.cos(vv) * cx, np.sin(vv), np.cos(vv) * cz], axis=-1).reshape(-1, 3)
    uv = np.stack([uu * major, -vv * minor], axis=-1).reshape(-1, 2)
    tris = []
    nv = seg_minor + 1
    for i in range(seg_major):
        for j in range(seg_minor):
            a, b, c, d = i * nv + j, (i + 1) * nv + j, (i + 1) * nv + j + 1, i * nv + j + 1
            tris += [(a, b, c), (a, c, d)]
    return Geom(pos, nrm, uv, tris)


def sphere(radius, segments=16, rings=10, centre=(0.0, 0.0, 0.0)):
    prof = [(radius * math.sin(t), -radius * math.cos(t)) for t in np.linspace(0, math.pi, rings + 1)]
    g = lathe(prof, segments, smooth=True)
    g.pos += np.asarray(centre, float)
    return g


def capsule(length, r0, r1=None, segments=12, cap_rings=4):
    """A rounded limb along +Y from 0 to `length`, radius r0 at the bottom tapering to r1 at the top,
    each end a hemisphere."""
    r1 = r0 if r1 is None else r1
    prof = []
    for t in np.linspace(0, math.pi / 2, cap_rings + 1):
        prof.append((r0 * math.sin(t), -r0 * math.cos(t)))
    for t in np.linspace(math.pi / 2, math.pi, cap_rings + 1):
        prof.append((r1 * math.sin(t), length - r1 * math.cos(t)))
    return lathe(prof, segments, smooth=True)


def rounded_path(points, radius, steps=4):
    """The polyline with its inner corners replaced by arcs of `radius` (bent tube, not welded)."""
    pts = [np.asarray(p, float) for p in points]
    out = [pts[0]]
    for i in range(1, len(pts) - 1):
        a, b, c = pts[i - 1], pts[i], pts[i + 1]
        d0, d1 = _normalise(b - a), _normalise(c - b)
        cosang = float(np.clip(np.dot(d0, d1), -1, 1))
        if cosang > 0.9999:
            out.append(b)
            continue
        half = math.acos(cosang) / 2
        cut = min(radius * math.tan(half), 0.45 * np.linalg.norm(b - a), 0.45 * np.linalg.norm(c - b))
        p0, p1 = b - d0 * cut, b + d1 * cut
        for t in np.linspace(0, 1, steps + 1):
            # a quadratic Bezier through the corner reads as a bend at this size
            out.append((1 - t) ** 2 * p0 + 2 * (1 - t) * t * b + t ** 2 * p1)
    out.append(pts[-1])
    return out


def tube(points, radius, segments=10, caps=True):
    """A round tube swept along a polyline (a chair frame, a rail, a wire), its rings turned by
    parallel transport so it never twists, mitred at the joints so it keeps its thickness."""
    pts = np.asarray(points, float)
    n = len(pts)
    tang = np.zeros_like(pts)
    seg = _normalise(pts[1:] - pts[:-1])
    tang[0], tang[-1] = seg[0], seg[-1]
    for i in range(1, n - 1):
        tang[i] = _normalise(seg[i - 1] + seg[i])
    ref = np.array([0.0, 1.0, 0.0]) if abs(tang[0][1]) < 0.9 else np.array([1.0, 0.0, 0.0])
    side = _normalise(np.cross(tang[0], ref))
    angles = np.linspace(0, 2 * math.pi, segments + 1)
    length = np.concatenate([[0.0], np.cumsum(np.linalg.norm(pts[1:] - pts[:-1], axis=1))])
    pos, nrm, uv = [], [], []
    for i in range(n):
        t = tang[i]
        # carry the side vector over from the previous ring: the least rotation between tangents
        side = _normalise(side - t * np.dot(side, t))
        up = np.cross(t, side)
        bend, stretch = None, 1.0
        if 0 < i < n - 1 and np.linalg.norm(seg[i] - seg[i - 1]) > 1e-6:
            bend = _normalise(seg[i] - seg[i - 1])
            stretch = 1.0 / max(float(np.dot(seg[i - 1], t)), 0.3)
        for a in angles:
            d = side * math.cos(a) + up * math.sin(a)
            off = d
            if bend is not None:
                # mitre: widen the ring across the bend so the tube keeps its thickness there
                off = d + bend * float(np.dot(d, bend)) * (stretch - 1.0)
            pos.append(pts[i] + off * radius)
            nrm.append(d)
            uv.append((a * radius, -length[i]))
    ring = segments + 1
    tris = []
    for i in range(n - 1):
        for k in range(segments):
            a, b = i * ring + k, i * ring + k + 1
            c, d = (i + 1) * ring + k + 1, (i + 1) * ring + k
            tris += [(a, d, c), (a, c, b)]
    g = Geom(pos, nrm, uv, tris)
    if not caps:
        return g
    parts = [g]
    for end, sign in ((0, -1.0), (n - 1, 1.0)):
        centre = pts[end]
        t = tang[end] * sign
        ring_pts = g.pos[end * ring:(end + 1) * ring]
        cp = np.concatenate([[centre], ring_pts])
        cn = np.tile(t, (len(cp), 1))
        rel = cp - centre
        cuv = np.stack([rel @ side, rel @ np.cross(tang[end], side)], axis=1)
        ct = [(0, 1 + k, 2 + k) for k in range(segments)]
        parts.append(Geom(cp, cn, cuv, ct))
    return Geom.join(parts)


def _triangulate(poly):
    """Ear clipping of a simple polygon (counter-clockwise or not): index triples."""
    pts = [tuple(p) for p in poly]
    idx = list(range(len(pts)))
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))
    if area < 0:
        idx.reverse()

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    def inside(p, a, b, c):
        # on the edge counts: a reflex corner lying on the diagonal (a stair's inner corners all
        # lie on one line) means the ear reaches outside the polygon
        return cross(a, b, p) >= -1e-12 and cross(b, c, p) >= -1e-12 and cross(c, a, p) >= -1e-12

    tris = []
    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = pts[i0], pts[i1], pts[i2]
            if cross(a, b, c) <= 1e-12:
                continue
            if any(inside(pts[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            break
    if len(idx) == 3:
        tris.append(tuple(idx))
    covered = sum(abs(cross(pts[a], pts[b], pts[c])) for a, b, c in tris) / 2
    if abs(covered - abs(area) / 2) > 1e-9 + 1e-6 * abs(area):
        raise ValueError("polygon of %d points could not be triangulated" % len(pts))
    return tris


def extrude(poly, z0, z1, caps=True):
    """A prism of the 2D polygon `poly` (x, y points) from z = z0 to z = z1, sides flat and sharp."""
    poly = np.asarray(poly, float)
    m = len(poly)
    area = 0.5 * sum(poly[i, 0] * poly[(i + 1) % m, 1] - poly[(i + 1) % m, 0] * poly[i, 1] for i in range(m))
    if area < 0:
        poly = poly[::-1]
    parts = []
    run = 0.0
    for i in range(m):
        a, b = poly[i], poly[(i + 1) % m]
        e = b - a
        ln = float(np.linalg.norm(e))
        if ln < EPS:
            continue
        n = np.array([e[1], -e[0], 0.0]) / ln
        p = [(a[0], a[1], z0), (b[0], b[1], z0), (b[0], b[1], z1), (a[0], a[1], z1)]
        uv = [(run, -z0), (run + ln, -z0), (run + ln, -z1), (run, -z1)]
        parts.append(Geom(p, np.tile(n, (4, 1)), uv, [(0, 1, 2), (0, 2, 3)]))
        run += ln
    if caps:
        tris = _triangulate(poly)
        for z, s in ((z0, -1.0), (z1, 1.0)):
            p = np.concatenate([poly, np.full((m, 1), z)], axis=1)
            uv = np.stack([poly[:, 0] * s, -poly[:, 1]], axis=1)
            parts.append(Geom(p, np.tile((0.0, 0.0, s), (m, 1)), uv, tris))
    return Geom.join(parts)


def card(points, normal=(0.0, 0.0, 1.0)):
    """A thin double-sided polygon (a leaf, a banknote face): the same outline facing both ways,
    so it is lit on both sides."""
    pts = np.asarray(points, float)
    n = np.asarray(normal, float)
    n = n / np.linalg.norm(n)
    ref = np.array([0.0, 1.0, 0.0]) if abs(n[1]) < 0.9 else np.array([1.0, 0.0, 0.0])
    t1 = _normalise(np.cross(ref, n))
    t2 = np.cross(n, t1)
    uv = np.stack([pts @ t1, -(pts @ t2)], axis=1)
    local = np.stack([pts @ t1, pts @ t2], axis=1)
    tris = _triangulate(local)
    front = Geom(pts + n * 0.0015, np.tile(n, (len(pts), 1)), uv, tris)
    back = Geom(pts - n * 0.0015, np.tile(-n, (len(pts), 1)), uv * (-1, 1), [(a, c, b) for a, b, c in tris])
    return Geom.join([front, back])


# ---------------------------------------------------------------------------------------------
# The mesh


class Mesh:
    """A model's triangles, one list per material, and (for people) the joint each vertex rides."""

    def __init__(self, name):
        self.name = name
        self.order = []
        self.parts = {}
        self.joint = 0

    def add(self, material, geom, matrix=None):
        if material not in self.parts:
            self.order.append(material)
            self.parts[material] = []
        m = np.eye(4) if matrix is None else np.asarray(matrix, float)
        pos = geom.pos @ m[:3, :3].T + m[:3, 3]
        normal_m = np.linalg.inv(m[:3, :3]).T
        nrm = _normalise(geom.nrm @ normal_m.T)
        tris = geom.tris.copy()
        a, b, c = pos[tris[:, 0]], pos[tris[:, 1]], pos[tris[:, 2]]
        face = np.cross(b - a, c - a)
        area = np.linalg.norm(face, axis=1)
        keep = area > 1e-10
        vsum = nrm[tris[:, 0]] + nrm[tris[:, 1]] + nrm[tris[:, 2]]
        flip = np.einsum("ij,ij->i", face, vsum) < 0
        tris[flip] = tris[flip][:, [0, 2, 1]]
        tris = tris[keep]
        joints = np.full(len(pos), self.joint, np.int64)
        self.parts[material].append((pos, nrm, geom.uv.copy(), tris, joints))

    def primitives(self):
        """(material, positions, normals, uvs, tangents, triangles, joints) per material, the
        vertices each part's own, tangents from the UVs."""
        out = []
        for mat in self.order:
            pos, nrm, uv, tris, joints, base = [], [], [], [], [], 0
            for p, n, u, t, j in self.parts[mat]:
                pos.append(p)
                nrm.append(n)
                uv.append(u)
                tris.append(t + base)
                joints.append(j)
                base += len(p)
            pos, nrm, uv = np.concatenate(pos), np.concatenate(nrm), np.concatenate(uv)
            tris, joints = np.concatenate(tris), np.concatenate(joints)
            used = np.zeros(len(pos), bool)
            used[tris.reshape(-1)] = True
            remap = np.cumsum(used) - 1
            pos, nrm, uv, joints = pos[used], nrm[used], uv[used], joints[used]
            tris = remap[tris]
            out.append((mat, pos, nrm, uv, tangents(pos, nrm, uv, tris), tris, joints))
        return out

    def moved(self, matrix):
        """Every part placed again by `matrix` (a model built off its origin, set on it)."""
        from_parts = self.parts
        self.parts = {}
        order, self.order = self.order, []
        for mat in order:
            for pos, nrm, uv, tris, joints in from_parts[mat]:
                self.joint = int(joints[0]) if len(joints) else 0
                self.add(mat, Geom(pos, nrm, uv, tris), matrix)
        self.joint = 0
        return self

    def triangle_count(self):
        return sum(len(t) for parts in self.parts.values() for (_, _, _, t, _) in parts)


def tangents(pos, nrm, uv, tris):
    """Per-vertex tangents (x, y, z, w) along +u, with w the sign that makes cross(normal,
    tangent) * w point up the picture (towards smaller v), as glTF's normal maps expect."""
    p0, p1, p2 = pos[tris[:, 0]], pos[tris[:, 1]], pos[tris[:, 2]]
    w0, w1, w2 = uv[tris[:, 0]], uv[tris[:, 1]], uv[tris[:, 2]]
    e1, e2 = p1 - p0, p2 - p0
    du1, dv1 = w1[:, 0] - w0[:, 0], -(w1[:, 1] - w0[:, 1])
    du2, dv2 = w2[:, 0] - w0[:, 0], -(w2[:, 1] - w0[:, 1])
    det = du1 * dv2 - du2 * dv1
    ok = np.abs(det) > 1e-12
    inv = np.where(ok, 1.0 / np.where(ok, det, 1.0), 0.0)
    sdir = (e1 * dv2[:, None] - e2 * dv1[:, None]) * inv[:, None]
    tdir = (e2 * du1[:, None] - e1 * du2[:, None]) * inv[:, None]
    tan1 = np.zeros_like(pos)
    tan2 = np.zeros_like(pos)
    for k in range(3):
        np.add.at(tan1, tris[:, k], sdir)
        np.add.at(tan2, tris[:, k], tdir)
    t = tan1 - nrm * np.einsum("ij,ij->i", nrm, tan1)[:, None]
    bad = np.linalg.norm(t, axis=1) < 1e-8
    if np.any(bad):
        # no usable UV gradient (a degenerate map): any direction across the normal will do
        ref = np.where(np.abs(nrm[bad, 0:1]) < 0.9, [[1.0, 0.0, 0.0]], [[0.0, 1.0, 0.0]])
        t[bad] = ref - nrm[bad] * np.einsum("ij,ij->i", nrm[bad], ref)[:, None]
    t = _normalise(t)
    w = np.where(np.einsum("ij,ij->i", np.cross(nrm, t), tan2) < 0.0, -1.0, 1.0)
    return np.concatenate([t, w[:, None]], axis=1)
