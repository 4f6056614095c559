"""The bank building of the gameplay scene: rooms, walls and openings.

One floor at y = 0, metres, Y up, Z forward, X right. Walls are 3 m high and 0.3 m thick and
stand centred on the room borders. Other generators place their content with these helpers, so
a room moved here moves everything placed in it.
"""

FLOOR_Y = 0.0
WALL_HEIGHT = 3.0
WALL_THICKNESS = 0.3

# name -> (x0, x1, z0, z1)
ROOMS = {
    "Street": (-20.0, 20.0, -15.0, 0.0),
    "Lobby": (-12.0, 12.0, 0.0, 14.0),
    "TellerHall": (-12.0, 12.0, 14.0, 30.0),
    "EastCorridor": (12.0, 15.0, 0.0, 40.0),
    "Office1": (15.0, 27.0, 0.0, 13.0),
    "Office2": (15.0, 27.0, 13.0, 26.0),
    "Office3": (15.0, 27.0, 26.0, 40.0),
    "WestCorridor": (-15.0, -12.0, 0.0, 40.0),
    "Stairs": (-27.0, -20.0, 0.0, 10.0),
    "Elevator": (-20.0, -15.0, 0.0, 6.0),
    "SecurityRoom": (-27.0, -15.0, 10.0, 25.0),
    "Archive": (-27.0, -15.0, 25.0, 40.0),
    "BackCorridor": (-15.0, 15.0, 40.0, 43.0),
    "VaultPassage": (-3.0, 3.0, 30.0, 40.0),
    "Vault": (-10.0, 10.0, 43.0, 57.0),
}

# The vault doorway's door: part of the building, so a set piece can take it away.
VAULT_DOOR_PATH = "Bank/VaultDoor"

# Openings in walls: (axis, at, lo, hi, joins). axis "z" is a wall running along X at z = at
# with the gap x lo..hi; axis "x" is a wall running along Z at x = at with the gap z lo..hi.
OPENINGS = [
    ("z", 0.0, -2.0, 2.0, ("Street", "Lobby")),
    ("z", 14.0, -8.0, -5.0, ("Lobby", "TellerHall")),
    ("z", 14.0, 5.0, 8.0, ("Lobby", "TellerHall")),
    ("x", 12.0, 5.0, 7.0, ("Lobby", "EastCorridor")),
    ("x", 12.0, 20.0, 22.0, ("TellerHall", "EastCorridor")),
    ("x", 15.0, 5.0, 7.0, ("EastCorridor", "Office1")),
    ("x", 15.0, 18.0, 20.0, ("EastCorridor", "Office2")),
    ("x", 15.0, 31.0, 33.0, ("EastCorridor", "Office3")),
    ("x", -12.0, 5.0, 7.0, ("Lobby", "WestCorridor")),
    ("x", -12.0, 20.0, 22.0, ("TellerHall", "WestCorridor")),
    ("x", -15.0, 2.0, 4.0, ("WestCorridor", "Elevator")),
    ("x", -15.0, 16.0, 18.0, ("WestCorridor", "SecurityRoom")),
    ("x", -15.0, 31.0, 33.0, ("WestCorridor", "Archive")),
    ("z", 30.0, -3.0, 3.0, ("TellerHall", "VaultPassage")),
    ("z", 40.0, -3.0, 3.0, ("VaultPassage", "BackCorridor")),
    ("z", 40.0, -15.0, -12.0, ("WestCorridor", "BackCorridor")),
    ("z", 40.0, 12.0, 15.0, ("EastCorridor", "BackCorridor")),
    ("z", 43.0, -2.0, 2.0, ("BackCorridor", "Vault")),
]

# Wall lines: (axis, at, lo, hi). Openings above cut gaps in them; the gap at z = 43, x -2..2
# is the vault doorway, closed by the vault door object that set pieces can hide.
WALLS = [
    # front of the building, street side
    ("z", 0.0, -27.0, 27.0),
    # back walls
    ("z", 40.0, -27.0, 27.0),
    ("z", 43.0, -15.0, 15.0),
    ("z", 57.0, -10.0, 10.0),
    # outer side walls
    ("x", -27.0, 0.0, 40.0),
    ("x", 27.0, 0.0, 40.0),
    ("x", -15.0, 40.0, 43.0),
    ("x", 15.0, 40.0, 43.0),
    ("x", -10.0, 43.0, 57.0),
    ("x", 10.0, 43.0, 57.0),
    # lobby / teller hall / vault passage
    ("z", 14.0, -12.0, 12.0),
    ("z", 30.0, -12.0, 12.0),
    ("x", -3.0, 30.0, 40.0),
    ("x", 3.0, 30.0, 40.0),
    # corridors
    ("x", -12.0, 0.0, 40.0),
    ("x", 12.0, 0.0, 40.0),
    ("x", -15.0, 0.0, 40.0),
    ("x", 15.0, 0.0, 40.0),
    # offices
    ("z", 13.0, 15.0, 27.0),
    ("z", 26.0, 15.0, 27.0),
    # west wing
    ("x", -20.0, 0.0, 10.0),
    ("z", 6.0, -20.0, -15.0),
    ("z", 10.0, -27.0, -15.0),
    ("z", 25.0, -27.0, -15.0),
]

# The blocks either side of the vault passage (x 3..12, z 30..40 and its mirror) are solid
# masonry: closed by the hall's back wall, the passage sides, the corridor walls and z = 40.


def room(name):
    try:
        return ROOMS[name]
    except KeyError:
        raise KeyError("layout: no room named %r (rooms: %s)" % (name, ", ".join(sorted(ROOMS))))


def room_center(name):
    """(x, z) of the middle of a room."""
    x0, x1, z0, z1 = room(name)
    return ((x0 + x1) / 2.0, (z0 + z1) / 2.0)


def point_in(name, fx, fz):
    """(x, z) at fractions fx, fz (0..1) across the room's x and z ranges."""
    if not (0.0 <= fx <= 1.0 and 0.0 <= fz <= 1.0):
        raise ValueError("layout: fractions must be 0..1, got (%r, %r) in %s" % (fx, fz, name))
    x0, x1, z0, z1 = room(name)
    return (x0 + (x1 - x0) * fx, z0 + (z1 - z0) * fz)


def room_of(x, z):
    """Name of the room holding (x, z), or None. Rooms share borders; the first listed wins."""
    for name, (x0, x1, z0, z1) in ROOMS.items():
        if x0 <= x <= x1 and z0 <= z <= z1:
            return name
    return None


def wall_segments():
    """Every wall line cut by its openings: list of (axis, at, lo, hi) solid pieces."""
    pieces = []
    for axis, at, lo, hi in WALLS:
        gaps = sorted((glo, ghi) for gaxis, gat, glo, ghi, _ in OPENINGS
                      if gaxis == axis and gat == at and ghi > lo and glo < hi)
        cur = lo
        for glo, ghi in gaps:
            if glo > cur:
                pieces.append((axis, at, cur, glo))
            cur = max(cur, ghi)
        if cur < hi:
            pieces.append((axis, at, cur, hi))
    return pieces


def opening_center(joins):
    """(x, z) in the middle of the first opening between two rooms (either order)."""
    for axis, at, lo, hi, j in OPENINGS:
        if set(j) == set(joins):
            mid = (lo + hi) / 2.0
            return (mid, at) if axis == "z" else (at, mid)
    raise KeyError("layout: no opening between %s and %s" % joins)
