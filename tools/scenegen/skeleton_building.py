"""The bank building every mission plays in: floors, walls with their openings, furniture.

Everything is static box colliders. Floors are marked walkable, so the navigation mesh covers
every room; walls and furniture are obstacles on it.
"""

from scenegen import building_look, layout

FLOOR_THICKNESS = 1.0
# Walls and furniture stop shots and sight: the robbers' sight and shot rays see only this layer
# among the static ones, so anything else would let them see and shoot through it.
SHOT_STOPPER_LAYER = 10


def r2(v):
    out = round(float(v), 3)
    return 0 if out == 0 else (int(out) if out == int(out) else out)


def box(name, cx, cy, cz, sx, sy, sz, walkable=False, layer=None, tag=None):
    collider = {"type": "BoxCollider", "size": [r2(sx), r2(sy), r2(sz)]}
    if walkable:
        collider["walkable"] = True
    obj = {"name": name, "transform": {"position": [r2(cx), r2(cy), r2(cz)]}, "components": [collider]}
    if layer is not None:
        obj["layer"] = layer
    if tag:
        obj["tag"] = tag
    return obj


def box_span(name, x0, x1, y0, y1, z0, z1, **kw):
    return box(name, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, x1 - x0, y1 - y0, z1 - z0, **kw)


def floors():
    out = []
    for name in sorted(layout.ROOMS):
        x0, x1, z0, z1 = layout.ROOMS[name]
        out.append(box_span(name, x0, x1, -FLOOR_THICKNESS, 0.0, z0, z1, walkable=True))
    return {"name": "Floors", "children": out}


def walls():
    t = layout.WALL_THICKNESS
    h = layout.WALL_HEIGHT
    out = []
    counts = {}
    for axis, at, lo, hi in layout.wall_segments():
        key = "%s%g" % (axis.upper(), at)
        counts[key] = counts.get(key, 0) + 1
        name = "Wall%s_%d" % (key.replace("-", "m").replace(".", "_"), counts[key])
        if axis == "z":
            # A wall along X standing on z = at; it runs half a thickness past its ends so the
            # corners close.
            out.append(box_span(name, lo - t / 2, hi + t / 2, 0.0, h, at - t / 2, at + t / 2,
                                layer=SHOT_STOPPER_LAYER))
        else:
            out.append(box_span(name, at - t / 2, at + t / 2, 0.0, h, lo - t / 2, hi + t / 2,
                                layer=SHOT_STOPPER_LAYER))
    return {"name": "Walls", "children": out}


def street_edges():
    # The street is open to the sky; low kerbs at its far edges keep the agent on it.
    x0, x1, z0, z1 = layout.ROOMS["Street"]
    return {"name": "StreetEdges", "children": [
        box_span("Far", x0, x1, 0.0, 1.2, z0 - 0.3, z0),
        box_span("West", x0 - 0.3, x0, 0.0, 1.2, z0, z1),
        box_span("East", x1, x1 + 0.3, 0.0, 1.2, z0, z1),
    ]}


def furniture():
    f = []
    # Teller hall: the counter along z = 22 from x -8 to 8 (16 x 1.1 x 0.8).
    f.append(box("Counter", 0.0, 0.55, 22.0, 16.0, 1.1, 0.8))
    # Lobby: waiting benches, a reception desk and two pillars.
    f.append(box("BenchWest", -8.0, 0.25, 9.0, 3.0, 0.5, 0.8))
    f.append(box("BenchEast", 8.0, 0.25, 9.0, 3.0, 0.5, 0.8))
    f.append(box("Reception", 0.0, 0.55, 11.0, 4.0, 1.1, 1.0))
    f.append(box("PillarWest", -5.0, 1.5, 5.0, 0.8, 3.0, 0.8))
    f.append(box("PillarEast", 5.0, 1.5, 5.0, 0.8, 3.0, 0.8))
    # Teller hall: customer tables in front of the counter.
    f.append(box("TableWest", -6.0, 0.5, 18.0, 1.5, 1.0, 0.8))
    f.append(box("TableEast", 6.0, 0.5, 18.0, 1.5, 1.0, 0.8))
    # Offices: a desk and a chair each, a filing cabinet.
    for name, (x0, x1, z0, z1) in (("Office1", layout.ROOMS["Office1"]), ("Office2", layout.ROOMS["Office2"]),
                                   ("Office3", layout.ROOMS["Office3"])):
        cz = (z0 + z1) / 2
        f.append(box(name + "Desk", 23.0, 0.4, cz, 1.6, 0.8, 3.0))
        f.append(box(name + "Chair", 24.5, 0.25, cz, 0.6, 0.5, 0.6))
        f.append(box(name + "Cabinet", 26.4, 0.7, z1 - 1.2, 0.8, 1.4, 1.2))
    # Security room: a console along the west wall.
    f.append(box("SecurityConsole", -25.8, 0.5, 17.5, 1.6, 1.0, 5.0))
    # Archive: shelving rows, the last one with the documents' locker beside it.
    for i, z in enumerate((28.0, 32.0, 36.0)):
        f.append(box("ArchiveShelf%d" % (i + 1), -23.0, 1.0, z, 6.0, 2.0, 0.6))
    # Vault: safes along the side walls.
    for i, z in enumerate((46.0, 50.0, 54.0)):
        f.append(box("SafeWest%d" % (i + 1), -9.1, 0.75, z, 1.2, 1.5, 2.0))
        f.append(box("SafeEast%d" % (i + 1), 9.1, 0.75, z, 1.2, 1.5, 2.0))
    # Stairs: steps rising towards the west wall (decorative, not walkable).
    for i in range(6):
        x0 = -21.0 - i * 1.0
        f.append(box_span("Step%d" % (i + 1), x0 - 1.0, x0, 0.0, 0.25 * (i + 1), 1.0, 9.0))
    # Street: a parked van and a bollard row in front of the entrance.
    f.append(box("Van", -12.0, 1.1, -9.0, 2.2, 2.2, 5.0))
    for i, x in enumerate((-6.0, 6.0)):
        f.append(box("Bollard%d" % (i + 1), x, 0.5, -2.0, 0.3, 1.0, 0.3))
    for item in f:
        item["layer"] = SHOT_STOPPER_LAYER
    return {"name": "Furniture", "children": f}


def vault_door():
    path = layout.VAULT_DOOR_PATH.split("/")
    assert path[0] == "Bank" and len(path) == 2
    # Stops the player and every shot until a set piece takes it away (layer 10: shot stopper).
    return box_span(path[1], -2.0, 2.0, 0.0, 3.0, 42.85, 43.15, layer=SHOT_STOPPER_LAYER)


def building():
    # The look goes on after the colliders are laid out, fitted to them and adding none.
    return building_look.furnish(
        {"name": "Bank", "children": [floors(), walls(), street_edges(), furniture(), vault_door()]})
