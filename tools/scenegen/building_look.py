"""What the bank looks like: surfaces by room, ceilings and lamps, trims, windows, furniture
models, and the street outside.

Visual only. Nothing here adds a collider, a layer or a trigger: the building's colliders stay as
skeleton_building makes them, so the navigation mesh, the robbers' sight and every shot are the
same however the bank is drawn. Furniture looks are fitted to the collider boxes they stand for
(read off the finished building), so moving a desk in skeleton_building moves its model with it.

Models follow the shared catalogue: origin on the floor in the middle of the footprint unless a
model says otherwise, front facing +Z, metres. Rotations are Euler degrees (yaw about Y first).
"""

import math

from scenegen import layout
from scenegen.levels_parts import LIGHT_TYPE_FIELD

T = layout.WALL_THICKNESS
H = layout.WALL_HEIGHT
CEILING_Y = H
CEILING_THICKNESS = 0.1

# --- surfaces by room -------------------------------------------------------------------------

FLOOR_MATERIALS = {
    "Street": "Asphalt",
    "Lobby": "Marble",
    "TellerHall": "Marble",
    "Office1": "Carpet",
    "Office2": "Carpet",
    "Office3": "Carpet",
    "SecurityRoom": "Carpet",
    "Archive": "Carpet",
    "EastCorridor": "FloorTiles",
    "WestCorridor": "FloorTiles",
    "BackCorridor": "FloorTiles",
    "Elevator": "FloorTiles",
    "Vault": "Concrete",
    "VaultPassage": "Concrete",
    "Stairs": "Concrete",
}

CEILING_MATERIALS = {"Vault": "Concrete", "VaultPassage": "Concrete", "Stairs": "Concrete", "Lobby": "Plaster"}
CONCRETE_ROOMS = ("Vault", "VaultPassage")
WAINSCOT_ROOMS = ("Lobby", "TellerHall")
INDOOR_ROOMS = [name for name in layout.ROOMS if name != "Street"]

WHITE = [1, 1, 1, 1]
WARM_LAMP = [1.0, 0.9, 0.75, 1]
COOL_LAMP = [0.78, 0.88, 1.0, 1]
SUN = [1.0, 0.9, 0.76, 1]
STREET_LAMP = [1.0, 0.8, 0.55, 1]

# Lamps per room: the spacing of the grid they hang on. One lamp of each room, the one nearest its
# middle, carries the room's key light: a spot pointing down that casts the furniture's shadows.
LAMP_SPACING = 6.0
LAMP_SPACING_NARROW = 7.0  # corridors are long and lit from one row
POINT_INTENSITY = 2.6
POINT_RANGE = 6.0
KEY_INTENSITY = 4.0
KEY_RANGE = 8.0
KEY_ANGLE = 100.0

# Windows onto the street in the front wall (z = 0): centre x and width. The sill is at 1 m, so the
# lobby's wainscot runs on under them.
SILL_Y = 1.0
WINDOW_HEIGHT = 1.6
FRONT_WINDOWS = [(-23.5, 2.0), (-13.5, 1.2), (-9.0, 2.0), (-4.5, 2.0), (4.5, 2.0), (9.0, 2.0),
                 (13.5, 1.2), (18.0, 2.0), (24.0, 2.0)]
UPPER_TOP = 7.5  # the bank's upper storeys, seen from the street only

SKIRTING_H = 0.12
SKIRTING_D = 0.02
CORNICE_H = 0.08
CORNICE_D = 0.05
WAINSCOT_H = 1.0
WAINSCOT_D = 0.02
RAIL_H = 0.04
RAIL_D = 0.035


def r3(v):
    out = round(float(v), 3)
    return 0 if out == 0 else (int(out) if out == int(out) else out)


def v3(*values):
    return [r3(v) for v in values]


def shape(size, material="", center=None, color=None, mesh="box", shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh, "size": v3(*size)}
    if center is not None and any(center):
        c["center"] = v3(*center)
    if color is not None:
        c["color"] = [r3(x) for x in color]
    if material:
        c["material"] = material
    if not shadows:
        c["castShadows"] = False
    return c


def model(name, overrides=(), shadows=True, color=None):
    c = {"type": "ModelRenderer", "model": "models/%s.glb" % name}
    if overrides:
        c["materials"] = [{"slot": s, "material": m} for s, m in overrides]
    if color is not None:
        c["color"] = [r3(x) for x in color]
    if not shadows:
        c["castShadows"] = False
    return c


def light(kind, color, intensity, range_=None, angle=None, shadows=False):
    c = {"type": "Light", LIGHT_TYPE_FIELD: kind, "color": [r3(x) for x in color], "intensity": r3(intensity)}
    if range_ is not None:
        c["range"] = r3(range_)
    if angle is not None:
        c["spotAngle"] = r3(angle)
    if shadows:
        c["shadows"] = True
    return c


def part(name, components=(), pos=(0, 0, 0), rot=None, scale=None, children=None):
    t = {"position": v3(*pos)}
    if rot is not None and any(rot):
        t["rotation"] = v3(*rot)
    if scale is not None and any(s != 1 for s in scale):
        t["scale"] = v3(*scale)
    obj = {"name": name, "transform": t}
    if components:
        obj["components"] = list(components)
    if children:
        obj["children"] = list(children)
    return obj


def group(name, children):
    return {"name": name, "children": list(children)}


def span_box(name, x0, x1, y0, y1, z0, z1, material, shadows=True, color=None):
    """A box between two corners, in the space it is placed in."""
    return part(name, [shape((x1 - x0, y1 - y0, z1 - z0), material, color=color, shadows=shadows)],
                pos=((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2))


class Names:
    """Numbered names, so siblings never share one."""

    def __init__(self):
        self.counts = {}

    def __call__(self, stem):
        self.counts[stem] = self.counts.get(stem, 0) + 1
        return "%s%d" % (stem, self.counts[stem])


# --- what dressing asks ------------------------------------------------------------------------


def _wall_rooms(axis, at, lo, hi):
    """Rooms a wall piece borders, on either side."""
    out = set()
    for name, (x0, x1, z0, z1) in layout.ROOMS.items():
        if axis == "z" and at in (z0, z1) and x0 < hi and x1 > lo:
            out.add(name)
        if axis == "x" and at in (x0, x1) and z0 < hi and z1 > lo:
            out.add(name)
    return out


def _wall_piece(obj):
    """(axis, at, lo, hi) of a wall object, from its position and collider size."""
    px, _, pz = obj["transform"]["position"]
    sx, _, sz = _collider_size(obj)
    if sz <= sx:
        return "z", pz, px - sx / 2 + T / 2, px + sx / 2 - T / 2
    return "x", px, pz - sz / 2 + T / 2, pz + sz / 2 - T / 2


def surface(path, obj):
    """Material of a building box the dressing draws plainly (floors, walls, kerbs), or None."""
    if path[:2] == ["Bank", "Floors"]:
        return FLOOR_MATERIALS.get(obj["name"], "FloorTiles")
    if path[:2] == ["Bank", "Walls"]:
        rooms = _wall_rooms(*_wall_piece(obj))
        # A wall between two looks keeps plaster; only walls wholly of the vault are bare.
        return "Concrete" if rooms and rooms <= set(CONCRETE_ROOMS) else "Plaster"
    if path[:2] == ["Bank", "StreetEdges"]:
        return "Concrete"
    return None


# --- reading the building ------------------------------------------------------------------------


def _collider_size(obj):
    for c in obj.get("components", []):
        if c.get("type") == "BoxCollider":
            return c.get("size", [1, 1, 1])
    raise ValueError("building_look: %s has no box collider to fit a look to" % obj["name"])


def _find(bank, *path):
    cur = bank
    for name in path:
        for child in cur.get("children", []):
            if child["name"] == name:
                cur = child
                break
        else:
            raise KeyError("building_look: Bank has no %s" % "/".join(path))
    return cur


def _add_look(obj, children, components=()):
    """Hangs the object's look on a child named "Look" at the object's own origin."""
    look = part("Look", components, children=children)
    obj.setdefault("children", []).append(look)


def _floor_offset(obj):
    """Local y of the floor under a box collider centred on its object."""
    return -obj["transform"]["position"][1]


# --- walls: trims, wainscot, door linings, the front windows -------------------------------------


def _faces():
    """Every room-facing face of every wall piece: (room, axis, at, side, lo, hi), where side is +1
    when the room lies on the +z (or +x) side of the wall and lo..hi is the face's run, clipped to
    the room's inside so trims meet in its corners."""
    out = []
    for axis, at, lo, hi in layout.wall_segments():
        for name, (x0, x1, z0, z1) in sorted(layout.ROOMS.items()):
            if name == "Street":
                continue
            if axis == "z":
                sides = [(+1, z0 == at), (-1, z1 == at)]
                rlo, rhi = x0 + T / 2, x1 - T / 2
            else:
                sides = [(+1, x0 == at), (-1, x1 == at)]
                rlo, rhi = z0 + T / 2, z1 - T / 2
            a, b = max(lo - T / 2, rlo), min(hi + T / 2, rhi)
            for side, on in sides:
                if on and b - a > 0.05:
                    out.append((name, axis, at, side, a, b))
    return out


def _strip(name, axis, at, side, lo, hi, y0, y1, depth, material, shadows=False):
    """A strip standing on a wall face: `depth` out from the face, lo..hi along the wall."""
    f = at + side * T / 2
    n0, n1 = sorted((f, f + side * depth))
    if axis == "z":
        return span_box(name, lo, hi, y0, y1, n0, n1, material, shadows)
    return span_box(name, n0, n1, y0, y1, lo, hi, material, shadows)


def _window_holes(lo, hi):
    return [(c - w / 2, c + w / 2) for c, w in FRONT_WINDOWS if lo < c < hi]


def wall_trims():
    names = Names()
    out = []
    for room, axis, at, side, lo, hi in _faces():
        # The front windows sit between the wainscot's rail and the cornice, so both run on past them.
        out.append(_strip(names("Skirting"), axis, at, side, lo, hi, 0, SKIRTING_H,
                          SKIRTING_D + (WAINSCOT_D if room in WAINSCOT_ROOMS else 0), "Trim"))
        out.append(_strip(names("Cornice"), axis, at, side, lo, hi, H - CORNICE_H, H, CORNICE_D, "Trim"))
        if room in WAINSCOT_ROOMS:
            out.append(_strip(names("Wainscot"), axis, at, side, lo, hi, SKIRTING_H, WAINSCOT_H,
                              WAINSCOT_D, "WoodPanel"))
            out.append(_strip(names("Rail"), axis, at, side, lo, hi, WAINSCOT_H - RAIL_H / 2,
                              WAINSCOT_H + RAIL_H / 2, RAIL_D, "Trim"))
    return group("Trims", out)


def _lintel_bottom(width):
    if width <= 2.2:
        return 2.2
    return 2.4 if width <= 3.2 else 2.6


def doorways():
    """Linings, architraves and a lintel on every opening, so a gap in a wall reads as a doorway
    and the ceiling closes above it. The vault doorway gets its door's own frame instead."""
    out = []
    for axis, at, glo, ghi, joins in layout.OPENINGS:
        a, b = glo + T / 2, ghi - T / 2  # the wall pieces reach half a thickness into the gap
        width = b - a
        name = "Doorway%s" % "".join(joins)
        if "Vault" in joins:
            continue
        top = _lintel_bottom(width)
        parts = [
            # lintel filling the opening above the head, and its lining underneath
            span_box("Lintel", -width / 2, width / 2, top, H, -T / 2, T / 2, "Plaster"),
            span_box("Head", -width / 2, width / 2, top - 0.03, top, -T / 2 - 0.01, T / 2 + 0.01, "Trim", False),
        ]
        for s, x in ((-1, -width / 2), (1, width / 2)):
            tag = "L" if s < 0 else "R"
            parts.append(span_box("Jamb" + tag, x - (0.03 if s > 0 else 0), x + (0.03 if s < 0 else 0), 0, top,
                                  -T / 2 - 0.01, T / 2 + 0.01, "Trim", False))
            for f in (-1, 1):
                z0, z1 = sorted((f * T / 2, f * (T / 2 + 0.02)))
                parts.append(span_box("Architrave%s%s" % (tag, "F" if f > 0 else "B"),
                                      x - (0.08 if s < 0 else 0), x + (0.08 if s > 0 else 0), 0, top + 0.08,
                                      z0, z1, "Trim", False))
        for f in (-1, 1):
            z0, z1 = sorted((f * T / 2, f * (T / 2 + 0.02)))
            parts.append(span_box("ArchitraveHead%s" % ("F" if f > 0 else "B"), -width / 2 - 0.08, width / 2 + 0.08,
                                  top, top + 0.08, z0, z1, "Trim", False))
        mid = (a + b) / 2
        pos = (mid, 0, at) if axis == "z" else (at, 0, mid)
        out.append(part(name, pos=pos, rot=(0, 0 if axis == "z" else 90, 0), children=parts))
    return group("Doorways", out)


def front_wall_look(obj):
    """The front wall drawn in pieces round its window holes; the collider stays one box."""
    px, py, pz = obj["transform"]["position"]
    sx, sy, sz = _collider_size(obj)
    x0, x1 = px - sx / 2, px + sx / 2
    holes = _window_holes(x0, x1)
    pieces = []
    cur = x0
    names = Names()
    y = -py  # local floor
    for h0, h1 in holes:
        pieces.append(span_box(names("Pier"), cur - px, h0 - px, y, y + sy, -sz / 2, sz / 2, "Plaster"))
        pieces.append(span_box(names("Under"), h0 - px, h1 - px, y, y + SILL_Y, -sz / 2, sz / 2, "Plaster"))
        pieces.append(span_box(names("Over"), h0 - px, h1 - px, y + SILL_Y + WINDOW_HEIGHT, y + sy, -sz / 2, sz / 2,
                               "Plaster"))
        pieces.append(part(names("Window"), [model("window")], pos=((h0 + h1) / 2 - px, y + SILL_Y, 0),
                           scale=((h1 - h0) / 2.0, 1, 1)))
        cur = h1
    pieces.append(span_box(names("Pier"), cur - px, x1 - px, y, y + sy, -sz / 2, sz / 2, "Plaster"))
    _add_look(obj, pieces)


# --- ceilings and lamps ---------------------------------------------------------------------------


def _grid(lo, hi, spacing):
    n = max(1, int(round((hi - lo) / spacing)))
    step = (hi - lo) / n
    return [lo + step * (i + 0.5) for i in range(n)]


def lamp_points(room):
    x0, x1, z0, z1 = layout.ROOMS[room]
    narrow = min(x1 - x0, z1 - z0) <= 3.5
    spacing = LAMP_SPACING_NARROW if narrow else LAMP_SPACING
    return [(x, z) for z in _grid(z0, z1, spacing) for x in _grid(x0, x1, spacing)]


def _coffers(room):
    """Beams of the lobby's coffered ceiling, between its lamps."""
    x0, x1, z0, z1 = layout.ROOMS[room]
    xs = _grid(x0, x1, LAMP_SPACING)
    zs = _grid(z0, z1, LAMP_SPACING)
    out = []
    depth, width = 0.22, 0.3
    for i in range(len(xs) - 1):
        x = (xs[i] + xs[i + 1]) / 2
        out.append(span_box("BeamX%d" % (i + 1), x - width / 2, x + width / 2, CEILING_Y - depth, CEILING_Y,
                            z0 + T / 2, z1 - T / 2, "Plaster"))
    for i in range(len(zs) - 1):
        z = (zs[i] + zs[i + 1]) / 2
        out.append(span_box("BeamZ%d" % (i + 1), x0 + T / 2, x1 - T / 2, CEILING_Y - depth, CEILING_Y,
                            z - width / 2, z + width / 2, "Plaster"))
    # a border beam round the room, so the coffers close at the walls
    b = 0.35
    out.append(span_box("BorderS", x0 + T / 2, x1 - T / 2, CEILING_Y - depth, CEILING_Y, z0 + T / 2, z0 + T / 2 + b,
                        "Plaster"))
    out.append(span_box("BorderN", x0 + T / 2, x1 - T / 2, CEILING_Y - depth, CEILING_Y, z1 - T / 2 - b, z1 - T / 2,
                        "Plaster"))
    out.append(span_box("BorderW", x0 + T / 2, x0 + T / 2 + b, CEILING_Y - depth, CEILING_Y, z0 + T / 2, z1 - T / 2,
                        "Plaster"))
    out.append(span_box("BorderE", x1 - T / 2 - b, x1 - T / 2, CEILING_Y - depth, CEILING_Y, z0 + T / 2, z1 - T / 2,
                        "Plaster"))
    return out


def ceilings():
    out = []
    for room in INDOOR_ROOMS:
        x0, x1, z0, z1 = layout.ROOMS[room]
        children = [span_box("Slab", x0, x1, CEILING_Y, CEILING_Y + CEILING_THICKNESS, z0, z1,
                             CEILING_MATERIALS.get(room, "CeilingTiles"))]
        if room == "Lobby":
            children += _coffers(room)
        out.append(group(room, children))
    return group("Ceilings", out)


def _lamp_model(room):
    return "pendant_lamp" if room in ("Lobby", "TellerHall") else "ceiling_lamp"


def lamps():
    out = []
    for room in INDOOR_ROOMS:
        points = lamp_points(room)
        cx, cz = layout.room_center(room)
        key = min(range(len(points)), key=lambda i: (points[i][0] - cx) ** 2 + (points[i][1] - cz) ** 2)
        colour = COOL_LAMP if room in CONCRETE_ROOMS else WARM_LAMP
        pendant = _lamp_model(room) == "pendant_lamp"
        glow_y = CEILING_Y - (0.85 if pendant else 0.12)
        children = []
        for i, (x, z) in enumerate(points):
            if i == key:
                # The room's key light: straight down, wide, with a shadow map.
                lit = part("KeyLight", [light("spot", colour, KEY_INTENSITY, KEY_RANGE, KEY_ANGLE, shadows=True)],
                           pos=(0, glow_y - CEILING_Y, 0), rot=(90, 0, 0))
            else:
                lit = part("Light", [light("point", colour, POINT_INTENSITY, POINT_RANGE)],
                           pos=(0, glow_y - CEILING_Y, 0))
            children.append(part("Lamp%d" % (i + 1), [model(_lamp_model(room), shadows=False)],
                                 pos=(x, CEILING_Y, z), children=[lit]))
        out.append(group(room, children))
    return group("Lamps", out)


# --- furniture looks, fitted to the collider boxes ---------------------------------------------


def _counter(obj):
    sx, sy, sz = _collider_size(obj)
    n = max(1, int(round(sx / 3.0)))
    w = sx / n
    y = _floor_offset(obj)
    kids = []
    for i in range(n):
        # customer side towards the lobby (-Z)
        kids.append(part("Section%d" % (i + 1), [model("teller_counter")],
                         pos=(-sx / 2 + w * (i + 0.5), y, 0), rot=(0, 180, 0),
                         scale=(w / 3.0, sy / 1.1, sz / 0.8)))
    _add_look(obj, kids)


def _bench(obj):
    sx, sy, sz = _collider_size(obj)
    n = 2
    w = sx / n
    y = _floor_offset(obj)
    _add_look(obj, [part("Bench%d" % (i + 1), [model("bench")], pos=(-sx / 2 + w * (i + 0.5), y, 0),
                         scale=(w / 1.8, 1, sz / 0.7)) for i in range(n)])


def _reception(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    _add_look(obj, [part("Desk", [model("teller_counter")], pos=(0, y, 0), rot=(0, 180, 0),
                         scale=(sx / 3.0, sy / 1.1, sz / 0.8))])


def _pillar(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    _add_look(obj, [
        span_box("Shaft", -sx / 2, sx / 2, y, y + sy, -sz / 2, sz / 2, "Marble"),
        span_box("Base", -sx / 2 - 0.06, sx / 2 + 0.06, y, y + 0.18, -sz / 2 - 0.06, sz / 2 + 0.06, "Trim", False),
        span_box("Capital", -sx / 2 - 0.08, sx / 2 + 0.08, y + sy - 0.22, y + sy, -sz / 2 - 0.08, sz / 2 + 0.08,
                 "Trim", False),
    ])


def _table(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    top = 0.05
    kids = [span_box("Top", -sx / 2, sx / 2, y + sy - top, y + sy, -sz / 2, sz / 2, "Wood"),
            span_box("Shelf", -sx / 2 + 0.1, sx / 2 - 0.1, y + 0.25, y + 0.28, -sz / 2 + 0.1, sz / 2 - 0.1, "Wood")]
    for i, (fx, fz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        x, z = fx * (sx / 2 - 0.08), fz * (sz / 2 - 0.08)
        kids.append(span_box("Leg%d" % (i + 1), x - 0.025, x + 0.025, y, y + sy - top, z - 0.025, z + 0.025, "Chrome"))
    kids.append(span_box("Forms", -0.35, -0.05, y + sy, y + sy + 0.01, -0.2, 0.1, "", False,
                         color=[0.93, 0.92, 0.88, 1]))
    kids.append(span_box("PenStand", 0.3, 0.36, y + sy, y + sy + 0.1, -0.03, 0.03, "Brass", False))
    _add_look(obj, kids)


def _office_desk(obj):
    """Four workstations back to back, filling the desk block's footprint."""
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    kids = []
    w = sz / 2
    for i, (side, yaw) in enumerate(((1, -90), (-1, 90))):
        for j in range(2):
            # sitter on the +X side for yaw -90 (the model's sitter side is its -Z)
            kids.append(part("Desk%d" % (2 * i + j + 1), [model("desk")],
                             pos=(side * sx / 4, y, -sz / 2 + w * (j + 0.5)), rot=(0, yaw, 0),
                             scale=(w / 1.6, sy / 0.75, (sx / 2) / 0.8)))
    _add_look(obj, kids)


def _chair(obj):
    y = _floor_offset(obj)
    _add_look(obj, [part("Chair", [model("chair")], rot=(0, -90, 0), pos=(0, y, 0))])


def _cabinet(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    w = sz / 2
    _add_look(obj, [part("Cabinet%d" % (j + 1), [model("filing_cabinet")], pos=(0, y, -sz / 2 + w * (j + 0.5)),
                         rot=(0, -90, 0), scale=(w / 0.5, sy / 1.3, sx / 0.6)) for j in range(2)])


def _console(obj):
    """Operators' desks along the front half, a rack of monitors on the back half by the wall."""
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    n = 3
    w = sz / n
    kids = []
    for j in range(n):
        kids.append(part("Desk%d" % (j + 1), [model("desk")], pos=(sx / 4, y, -sz / 2 + w * (j + 0.5)),
                         rot=(0, -90, 0), scale=(w / 1.6, sy / 0.75, (sx / 2) / 0.8)))
        kids.append(part("Chair%d" % (j + 1), [model("chair")], pos=(sx / 2 + 0.15, y, -sz / 2 + w * (j + 0.5)),
                         rot=(0, -90, 0)))
    kids.append(span_box("Rack", -sx / 2, 0, y, y + sy, -sz / 2, sz / 2, "PaintedMetal"))
    # the monitor wall above the rack: two rows of screens in black bezels
    names = Names()
    cols = 5
    for row in range(2):
        for col in range(cols):
            zc = -sz / 2 + sz / cols * (col + 0.5)
            yc = y + sy + 0.4 + row * 0.62
            kids.append(span_box(names("Bezel"), -sx / 2 + 0.05, -sx / 2 + 0.15, yc - 0.29, yc + 0.29,
                                 zc - 0.47, zc + 0.47, "BlackPlastic", False))
            kids.append(span_box(names("Screen"), -sx / 2 + 0.15, -sx / 2 + 0.16, yc - 0.25, yc + 0.25,
                                 zc - 0.43, zc + 0.43, "Screen", False))
    _add_look(obj, kids)


def _hash(*values):
    """A small deterministic hash of numbers, for the variety of shelf contents."""
    h = 2166136261
    for v in values:
        for byte in ("%r" % (v,)).encode("ascii"):
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def _shelf(obj):
    """Steel shelving with archive boxes and binders on four shelves."""
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    kids = []
    bays = int(round(sx / 1.0))
    bw = sx / bays
    for i in range(bays + 1):
        x = -sx / 2 + bw * i
        x0, x1 = (x, x + 0.04) if i == 0 else ((x - 0.04, x) if i == bays else (x - 0.02, x + 0.02))
        kids.append(span_box("Upright%d" % (i + 1), x0, x1, y, y + sy, -sz / 2, sz / 2, "PaintedMetal"))
    levels = 4
    box_colours = ([0.86, 0.72, 0.52, 1], [0.78, 0.64, 0.46, 1], [0.5, 0.55, 0.65, 1], [0.45, 0.3, 0.25, 1])
    names = Names()
    for k in range(levels + 1):
        ys = y + 0.08 + (sy - 0.12) * k / levels
        kids.append(span_box("Shelf%d" % (k + 1), -sx / 2, sx / 2, ys, ys + 0.03, -sz / 2, sz / 2, "PaintedMetal"))
        if k == levels:
            break
        for b in range(bays):
            h = _hash(obj["name"], k, b)
            if h % 5 == 0:
                continue  # an empty bay now and then
            count = 2
            gap = bw / count
            for c in range(count):
                hh = _hash(h, c)
                bh = 0.22 + (hh % 7) * 0.02
                x0 = -sx / 2 + bw * b + gap * c + 0.05
                kids.append(span_box(names("Box"), x0, x0 + gap - 0.08, ys + 0.03, ys + 0.03 + bh,
                                     -sz / 2 + 0.06, sz / 2 - 0.06, "Wood", True, color=box_colours[hh % 4]))
    _add_look(obj, kids)


def _safe(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    facing = 90 if obj["transform"]["position"][0] < 0 else -90  # out from the wall it stands on
    _add_look(obj, [part("Boxes", [model("deposit_boxes")], pos=(0, y, 0), rot=(0, facing, 0),
                         scale=(sz / 3.0, sy / 2.4, sx / 0.5))])


def _step(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    # the tread's nosing on its east edge, where the flight is climbed from
    obj["components"].append(shape((sx, sy, sz), "Concrete"))
    _add_look(obj, [span_box("Nosing", sx / 2 - 0.05, sx / 2 + 0.01, y + sy - 0.04, y + sy + 0.005,
                             -sz / 2, sz / 2, "Chrome", False)])


def _van(obj):
    sx, sy, sz = _collider_size(obj)
    y = _floor_offset(obj)
    body = [0.86, 0.87, 0.88, 1]
    kids = [
        span_box("Body", -sx / 2, sx / 2, y + 0.35, y + sy, -sz / 2 + 1.0, sz / 2, "PaintedMetal", color=body),
        span_box("Cab", -sx / 2, sx / 2, y + 0.35, y + sy - 0.55, -sz / 2, -sz / 2 + 1.0, "PaintedMetal", color=body),
        span_box("Windscreen", -sx / 2 + 0.08, sx / 2 - 0.08, y + sy - 0.55, y + sy - 0.05, -sz / 2 + 0.85,
                 -sz / 2 + 1.02, "Glass", False),
        span_box("Bumper", -sx / 2 - 0.02, sx / 2 + 0.02, y + 0.3, y + 0.5, -sz / 2 - 0.05, -sz / 2 + 0.2,
                 "BlackPlastic"),
        span_box("Stripe", -sx / 2 - 0.005, sx / 2 + 0.005, y + 1.1, y + 1.3, -sz / 2 + 1.2, sz / 2 - 0.2,
                 "", False, color=[0.15, 0.25, 0.5, 1]),
        span_box("LightL", -sx / 2 + 0.1, -sx / 2 + 0.4, y + 0.7, y + 0.85, -sz / 2 - 0.01, -sz / 2 + 0.02,
                 "LampGlow", False),
        span_box("LightR", sx / 2 - 0.4, sx / 2 - 0.1, y + 0.7, y + 0.85, -sz / 2 - 0.01, -sz / 2 + 0.02,
                 "LampGlow", False),
    ]
    for i, (fx, fz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        z = fz * (sz / 2 - 0.9)
        kids.append(part("Wheel%d" % (i + 1), [shape((0.7, 0.7, 0.7), "BlackPlastic", mesh="sphere")],
                         pos=(fx * (sx / 2 - 0.12), y + 0.35, z), scale=(0.36, 1, 1)))
    _add_look(obj, kids)


def _bollard(obj):
    sx, sy, sz = _collider_size(obj)
    obj["components"].append(shape((sx, sy, sz), "PaintedMetal", color=[0.42, 0.44, 0.46, 1], mesh="capsule"))
    _add_look(obj, [span_box("Band", -sx / 2 - 0.01, sx / 2 + 0.01, sy / 2 - 0.3, sy / 2 - 0.22, -sz / 2 - 0.01,
                             sz / 2 + 0.01, "", False, color=[0.85, 0.75, 0.2, 1])])


FURNITURE = [
    ("Counter", _counter), ("Bench", _bench), ("Reception", _reception), ("Pillar", _pillar),
    ("Table", _table), ("Desk", _office_desk), ("Chair", _chair), ("Cabinet", _cabinet),
    ("SecurityConsole", _console), ("ArchiveShelf", _shelf), ("Safe", _safe), ("Step", _step),
    ("Van", _van), ("Bollard", _bollard),
]


def _furnish(obj):
    name = obj["name"]
    for key, fit in FURNITURE:
        if (name.endswith(key) if key in ("Desk", "Chair", "Cabinet") else name.startswith(key)):
            fit(obj)
            return
    raise KeyError("building_look: no look for Bank/Furniture/%s" % name)


def vault_door_look(obj):
    y = _floor_offset(obj)
    face = -0.3 - 0.075  # the wheels' hubs stand on the door's corridor face
    kids = [part("Door", [model("vault_door")], pos=(0, y, 0), rot=(0, 180, 0))]
    for i, (x, h) in enumerate(((0, 2.05), (-0.55, 1.1), (0.55, 1.1))):
        kids.append(part("Wheel%d" % (i + 1), [model("vault_wheel")], pos=(x, y + h, face), rot=(0, 180, 0)))
    _add_look(obj, kids)


def street_edge_looks(edges):
    for obj in edges["children"]:
        sx, sy, sz = _collider_size(obj)
        obj["components"].append(shape((sx, sy, sz), "Concrete"))
        y = _floor_offset(obj)
        _add_look(obj, [span_box("Coping", -sx / 2 - 0.04, sx / 2 + 0.04, y + sy, y + sy + 0.06,
                                 -sz / 2 - 0.04, sz / 2 + 0.04, "Concrete", False, color=[0.85, 0.85, 0.85, 1])])


# --- props without colliders, where nobody walks ---------------------------------------------------


def props():
    names = Names()
    out = []
    lobby = layout.ROOMS["Lobby"]
    hall = layout.ROOMS["TellerHall"]
    vault = layout.ROOMS["Vault"]
    inset = T / 2 + 0.35
    # plants in the lobby's front corners and beside the hall's doors
    for x, z in ((lobby[0] + inset, lobby[2] + inset), (lobby[1] - inset, lobby[2] + inset),
                 (-9.0, lobby[3] - inset), (9.0, lobby[3] - inset), (-4.2, lobby[3] - inset), (4.2, lobby[3] - inset)):
        out.append(part(names("Plant"), [model("plant")], pos=(x, 0, z)))
    for x in (hall[0] + inset, hall[1] - inset):
        out.append(part(names("Plant"), [model("plant")], pos=(x, 0, hall[2] + inset)))
    # one in each office's far corner from its door, clear of the desk and the cabinet
    for room in ("Office1", "Office2", "Office3"):
        x0, x1, z0, z1 = layout.ROOMS[room]
        out.append(part(names("Plant"), [model("plant")], pos=(x1 - inset, 0, z0 + inset)))
    # cash on pallets in the vault's back corners
    for x in (vault[0] + 1.2, vault[1] - 1.2):
        out.append(part(names("Cash"), [model("cash_stack")], pos=(x, 0, vault[3] - T / 2 - 0.45)))
    # a clock over the lobby's doors into the hall, and the hall's signs over the counter
    face = lobby[3] - T / 2
    hour = math.radians(60)
    out.append(part("Clock", pos=(0, 2.45, face), children=[
        part("Face", [shape((0.5, 0.5, 0.5), "", color=[0.95, 0.94, 0.9, 1], mesh="sphere")], pos=(0, 0, -0.02),
             scale=(1, 1, 0.1)),
        part("Rim", [shape((0.56, 0.56, 0.56), "Brass", mesh="sphere", shadows=False)], pos=(0, 0, -0.01),
             scale=(1, 1, 0.06)),
        part("Hour", [shape((0.025, 0.13, 0.01), "Trim", shadows=False)],
             pos=(0.065 * math.sin(hour), 0.065 * math.cos(hour), -0.05), rot=(0, 0, -60)),
        part("Minute", [shape((0.018, 0.2, 0.01), "Trim", shadows=False)], pos=(0, 0.1, -0.052)),
    ]))
    for i, x in enumerate((-5.0, 0.0, 5.0)):
        out.append(part("CounterSign%d" % (i + 1), [shape((1.4, 0.3, 0.06), "PaintedMetal",
                                                          color=[0.2, 0.28, 0.45, 1])],
                        pos=(x, 2.55, 22.0), children=[
                            part("Glow", [shape((1.2, 0.06, 0.07), "LampGlow", shadows=False)], pos=(0, -0.05, 0)),
                            part("Rod1", [shape((0.02, 0.3, 0.02), "Chrome", shadows=False)], pos=(-0.6, 0.3, 0)),
                            part("Rod2", [shape((0.02, 0.3, 0.02), "Chrome", shadows=False)], pos=(0.6, 0.3, 0)),
                        ]))
    # exit signs over the street door and over the corridor doors of the lobby
    for x, z, yaw in ((0.0, T / 2 + 0.04, 0), (layout.ROOMS["Lobby"][0] + T / 2 + 0.04, 6.0, 90),
                      (layout.ROOMS["Lobby"][1] - T / 2 - 0.04, 6.0, -90)):
        out.append(part(names("ExitSign"), [shape((0.36, 0.14, 0.04), "", color=[0.1, 0.75, 0.3, 1], shadows=False)],
                        pos=(x, 2.78, z), rot=(0, yaw, 0)))
    # the stairs' handrail along both sides of the flight, over the middle of each tread
    steps, rise, rail = 6, 0.25, 0.95
    angle = math.degrees(math.atan2(rise, 1.0))
    length = math.hypot(rise * steps, float(steps))
    for k, z in enumerate((1.1, 8.9)):
        out.append(part("StairRail%d" % (k + 1), [shape((length, 0.05, 0.05), "Chrome")],
                        pos=(-21.0 - steps / 2, rise * steps / 2 + rise / 2 + rail, z), rot=(0, 0, -angle)))
        for i in range(steps):
            out.append(part("StairPost%d_%d" % (k + 1, i + 1), [shape((0.04, rail, 0.04), "Chrome", shadows=False)],
                            pos=(-21.0 - i - 0.5, rise * (i + 1) + rail / 2, z)))
    return group("Props", out)


def prop_footprints():
    """(name, x0, x1, z0, z1) of every floor prop above, for the clearance check."""
    out = []
    for p in props()["children"]:
        x, _, z = p["transform"]["position"]
        if p["name"].startswith("Plant"):
            out.append((p["name"], x - 0.25, x + 0.25, z - 0.25, z + 0.25))
        elif p["name"].startswith("Cash"):
            out.append((p["name"], x - 0.6, x + 0.6, z - 0.4, z + 0.4))
    return out


# --- the street ----------------------------------------------------------------------------------

FACADES = [
    # (x0, x1, height, brick tint)
    (-45.0, -24.0, 10.0, [1.0, 1.0, 1.0, 1]),
    (-24.0, -7.0, 13.0, [0.82, 0.78, 0.74, 1]),
    (-7.0, 9.0, 9.0, [1.0, 0.93, 0.86, 1]),
    (9.0, 27.0, 12.0, [0.9, 0.84, 0.8, 1]),
    (27.0, 45.0, 10.0, [1.0, 0.96, 0.92, 1]),
]
FACADE_FRONT = -15.3  # behind the street's far kerb
FACADE_BACK = -25.0
SIDE_BLOCKS = [(-45.0, -27.15), (27.15, 45.0)]
SHOP = 2  # the facade with a shop front


def _facade(i, x0, x1, height, tint):
    names = Names()
    kids = [span_box("Brick", x0, x1, 0, height, FACADE_BACK, FACADE_FRONT, "Brick", color=tint),
            span_box("Cornice", x0, x1, height - 0.35, height, FACADE_FRONT, FACADE_FRONT + 0.18, "Concrete"),
            span_box("Band", x0, x1, 3.3, 3.5, FACADE_FRONT, FACADE_FRONT + 0.1, "Concrete")]
    floors = [y for y in (4.3, 7.3, 10.3) if y + WINDOW_HEIGHT < height - 0.6]
    cols = _grid(x0 + 0.5, x1 - 0.5, 4.0)
    for fy, y in enumerate(floors):
        for c, x in enumerate(cols):
            h = _hash(i, fy, c)
            inside = ([1.0, 0.85, 0.6, 1], "LampGlow") if h % 4 == 0 else ([0.12, 0.13, 0.15, 1], "")
            kids.append(part(names("Window"), [model("window")], pos=(x, y, FACADE_FRONT + 0.15)))
            kids.append(span_box(names("Room"), x - 0.95, x + 0.95, y + 0.05, y + WINDOW_HEIGHT - 0.05,
                                 FACADE_FRONT + 0.005, FACADE_FRONT + 0.015, inside[1], False, color=inside[0]))
    if i == SHOP:
        kids += [
            span_box("ShopGlass", x0 + 1.5, x1 - 1.5, 1.25, 3.0, FACADE_FRONT + 0.02, FACADE_FRONT + 0.06, "Glass",
                     False),
            span_box("ShopInside", x0 + 1.5, x1 - 1.5, 1.25, 3.0, FACADE_FRONT + 0.005, FACADE_FRONT + 0.015,
                     "LampGlow", False, color=[0.9, 0.82, 0.7, 1]),
            span_box("ShopFrame", x0 + 1.4, x1 - 1.4, 3.0, 3.12, FACADE_FRONT, FACADE_FRONT + 0.1, "WindowFrame"),
            span_box("Sign", x0 + 1.0, x1 - 1.0, 3.55, 4.05, FACADE_FRONT, FACADE_FRONT + 0.2, "PaintedMetal",
                     color=[0.55, 0.12, 0.1, 1]),
            span_box("SignGlow", x0 + 2.0, x1 - 2.0, 3.7, 3.9, FACADE_FRONT + 0.2, FACADE_FRONT + 0.22, "LampGlow",
                     False),
            part("Awning", [shape((x1 - x0 - 2.6, 0.05, 1.3), "Fabric", color=[0.7, 0.15, 0.12, 1])],
                 pos=((x0 + x1) / 2, 3.15, FACADE_FRONT + 0.6), rot=(18, 0, 0)),
        ]
        for m in range(1, 4):
            x = x0 + 1.5 + (x1 - x0 - 3.0) * m / 4
            kids.append(span_box(names("Mullion"), x - 0.04, x + 0.04, 1.25, 3.0, FACADE_FRONT, FACADE_FRONT + 0.08,
                                 "WindowFrame", False))
    else:
        for c, x in enumerate(cols):
            kids.append(part(names("Window"), [model("window")], pos=(x, 1.4, FACADE_FRONT + 0.15)))
            kids.append(span_box(names("Room"), x - 0.95, x + 0.95, 1.45, 2.95, FACADE_FRONT + 0.005,
                                 FACADE_FRONT + 0.015, "", False, color=[0.12, 0.13, 0.15, 1]))
    return group("Facade%d" % (i + 1), kids)


def outside():
    x0, x1, z0, z1 = layout.ROOMS["Street"]
    kids = [_facade(i, *f) for i, f in enumerate(FACADES)]
    # the ground beyond the street's kerbs, under the neighbours' cars
    kids.append(span_box("GroundWest", -45.0, x0 - 0.3, -0.5, 0, z0, z1, "Asphalt"))
    kids.append(span_box("GroundEast", x1 + 0.3, 45.0, -0.5, 0, z0, z1, "Asphalt"))
    # pavements along the bank's front and the far side, a hand's height over the road
    kids.append(span_box("PavementBank", -45.0, 45.0, 0, 0.03, -3.0, -T / 2, "Pavement", False))
    kids.append(span_box("KerbBank", -45.0, 45.0, 0, 0.04, -3.1, -3.0, "Concrete", False))
    kids.append(span_box("PavementFar", -45.0, 45.0, 0, 0.03, z0, z0 + 1.5, "Pavement", False))
    # neighbours either side of the bank
    for i, (a, b) in enumerate(SIDE_BLOCKS):
        kids.append(span_box("Neighbour%d" % (i + 1), a, b, 0, 11.0, -T / 2, 38.0, "Brick",
                             color=[0.78, 0.74, 0.7, 1]))
    # the street's ends, closed by buildings across it
    for i, x in enumerate((-45.0, 45.0)):
        kids.append(span_box("StreetEnd%d" % (i + 1), x - 1.0 if x < 0 else x, x if x < 0 else x + 1.0, 0, 10.0,
                             FACADE_BACK, -T / 2, "Brick", color=[0.85, 0.8, 0.76, 1]))
    # the bank's own street front: a stone plinth, the upper storeys and its name board
    kids.append(span_box("BankPlinth", -27.15, 27.15, 0, 0.6, -T / 2 - 0.04, -T / 2, "Concrete", False))
    kids.append(span_box("BankUpper", -27.15, 27.15, H + CEILING_THICKNESS, UPPER_TOP, -T / 2, 40.15, "Plaster",
                         color=[0.93, 0.9, 0.84, 1]))
    kids.append(span_box("BankCornice", -27.3, 27.3, UPPER_TOP - 0.3, UPPER_TOP, -T / 2 - 0.2, -T / 2, "Trim"))
    kids.append(span_box("BankBand", -27.15, 27.15, H - 0.1, H + 0.15, -T / 2 - 0.1, -T / 2, "Trim"))
    kids.append(span_box("NameBoard", -3.0, 3.0, 3.4, 4.1, -T / 2 - 0.1, -T / 2, "Brass"))
    kids.append(span_box("NameGlow", -2.6, 2.6, 3.6, 3.9, -T / 2 - 0.12, -T / 2 - 0.1, "LampGlow", False))
    names = Names()
    for x, w in FRONT_WINDOWS:
        kids.append(part(names("UpperWindow"), [model("window")], pos=(x, 4.6, -T / 2 - 0.15), rot=(0, 180, 0),
                         scale=(w / 2.0, 1, 1)))
        kids.append(span_box(names("UpperRoom"), x - w / 2 + 0.05, x + w / 2 - 0.05, 4.65, 6.15, -T / 2 - 0.015,
                             -T / 2 - 0.005, "", False, color=[0.14, 0.15, 0.17, 1]))
    # parked cars beyond the kerbs, where nobody walks
    kids.append(part("CarEast", [model("car")], pos=(24.0, 0, -8.0)))
    kids.append(part("CarWest", [model("car")], pos=(-25.0, 0, -7.0), rot=(0, 180, 0)))
    # street lamps on the far kerb, heads over the road
    for i, x in enumerate((-15.0, -5.0, 5.0, 15.0)):
        kids.append(part("StreetLamp%d" % (i + 1), [model("lamp_post")], pos=(x, 0, z0 - 0.15), children=[
            part("Light", [light("point", STREET_LAMP, 3.0, 10.0)], pos=(0, 4.7, 1.1))]))
    return group("Outside", kids)


def sun():
    # Low and from the street side: through the front windows, the lobby gets a sunlit floor.
    return {"name": "Sun", "transform": {"position": [0, 30, -30], "rotation": [50, 20, 0]},
            "components": [light("directional", SUN, 0.7, shadows=True)]}


# --- the whole building ----------------------------------------------------------------------------


def furnish(bank):
    """Adds the look to the finished building: returns `bank` with its looks and new groups."""
    for obj in _find(bank, "Furniture")["children"]:
        _furnish(obj)
    for obj in _find(bank, "Walls")["children"]:
        axis, at, lo, hi = _wall_piece(obj)
        if axis == "z" and at == 0.0 and _window_holes(lo - T / 2, hi + T / 2):
            front_wall_look(obj)
    street_edge_looks(_find(bank, "StreetEdges"))
    vault_door_look(_find(bank, layout.VAULT_DOOR_PATH.split("/")[1]))
    bank["children"] += [ceilings(), lamps(), wall_trims(), doorways(), props(), outside()]
    problems = _solid_looks(bank, [], False)
    if problems:
        raise SystemExit("building_look: looks must draw, not collide:\n  " + "\n  ".join(problems))
    return bank


DRAWN = ("MeshRenderer", "ModelRenderer", "Light")
LOOK_GROUPS = ("Ceilings", "Lamps", "Trims", "Doorways", "Props", "Outside")


def _solid_looks(obj, path, in_look):
    """Paths of look parts that carry anything but renderers and lights, or a layer or tag."""
    here = path + [obj["name"]]
    in_look = in_look or obj["name"] == "Look" or here[1:2] and here[1] in LOOK_GROUPS and len(here) == 2
    out = []
    if in_look:
        for c in obj.get("components", []):
            if c.get("type") not in DRAWN:
                out.append("%s: %s" % ("/".join(here), c.get("type")))
        if "layer" in obj or "tag" in obj:
            out.append("%s: has a layer or tag" % "/".join(here))
    for child in obj.get("children", []):
        out += _solid_looks(child, here, in_look)
    return out


def check_clear(scene):
    """Problems of the props nobody can bump into: any robber, hostage or pick-up of a mission
    standing in one would stand inside a plant."""
    problems = []
    spots = []

    def walk(obj, path, offset):
        p = obj.get("transform", {}).get("position", [0, 0, 0])
        at = (offset[0] + p[0], offset[1] + p[2])
        here = path + [obj["name"]]
        kinds = {c.get("type") for c in obj.get("components", [])}
        if "CapsuleCollider" in kinds or obj.get("tag") == "Usable":
            spots.append(("/".join(here), at))
        for child in obj.get("children", []):
            walk(child, here, at)

    for obj in scene["objects"]:
        if obj["name"] == "Levels":
            walk(obj, [], (0.0, 0.0))
    for name, x0, x1, z0, z1 in prop_footprints():
        for who, (x, z) in spots:
            if x0 - 0.45 < x < x1 + 0.45 and z0 - 0.45 < z < z1 + 0.45:
                problems.append("Bank/Props/%s stands where %s is" % (name, who))
    return problems
