"""The ordinary missions of the gameplay scene: levels 2 to 13 and 15.

`ordinary_level(n)` returns the object of Levels/LevelN: its start point first, then the robbers
(exactly `TOTAL_CRIMINALS[n]` of them), their patrol routes, hostages and the level's set pieces.
Everything is placed in the rooms of `layout` and checked against it before it is returned: a
robber in a wall, outside the building, or close enough to the start point to notice the player
behind the loading screen is an error naming the level and the object.

Robbers are all of one faction within a level (faction 2: they hunt the player and leave each
other alone). They do not chase; they hold their post or walk their route, and once alarmed they
turn and fire from where they stand, so where a robber stands is the level's design.
"""

import math

from scenegen import layout, skeleton_building
from scenegen.levels_parts import (Profile, alert_volume, box_volume, crush_volume, gas_canister, group,
                                   hanging_lamp, health_pickup, hostage, part, robber, route, shape, start_point,
                                   tile_gate, toughen, vault_code_screen, yaw_towards)

# Robbers to kill per level (index = level); the skeleton's GameHandler holds the same list.
TOTAL_CRIMINALS = [1, 1, 3, 4, 4, 6, 4, 5, 4, 6, 4, 5, 6, 5, 3, 6, 12, 9]

ORDINARY_LEVELS = tuple(range(2, 14)) + (15,)

# Keep-out around the start point beyond a robber's notice radius: the robbers wake 5 s into the
# mission while the loading screen and the objective still cover the player until 9 s.
START_MARGIN = 3.0
# A robber's post and route keep this far from any wall line or furniture (agent radius 0.4
# and a little).
WALL_CLEARANCE = 0.6
# Robbers and hostages are inside the bank; the street is only the agent's way in.
OUTDOORS = ("Street",)
# A body this close to a volume that reacts to any collider would set it off.
ZONE_CLEARANCE = 0.5
# Bodies standing closer than this would overlap on the navigation mesh.
BODY_SPACING = 1.0


def _level_path(n):
    return "Levels/Level%d" % n


class _Level:
    """Collects one level's objects, remembering what must be checked."""

    def __init__(self, n, start, yaw, profile):
        self.n = n
        self.path = _level_path(n)
        self.start = start
        self.profile = profile
        self.children = [start_point(start[0], start[1], yaw)]
        self.robbers = []   # paths of the robbers, to count them
        self.watchers = []  # (path, x, z, profile) every post and route point awake at start
        self.routes = {}    # route path -> points
        self.bodies = []    # (path, x, z) of robbers and hostages, for spacing
        self.points = [(self.at("Start"), start[0], start[1])]  # (path, x, z) all on the floor
        self.plugs = []     # (path, x0, x1, z0, z1) doors of this level's own
        self.zones = []     # (path, x0, x1, z0, z1) volumes that any body sets off

    def at(self, *names):
        return "/".join((self.path,) + names)

    # --- robbers ---------------------------------------------------------------------------

    def robber(self, parent, path, x, z, face=None, yaw=None, profile=None, awake=True, **kw):
        """A robber at scene path `path`, appended to `parent` (the children list of the object
        it goes under), facing the point `face` (x, z), or the yaw given, or else the start.
        `awake` says whether it is in the mission from the start (not in a hidden group)."""
        prof = profile or self.profile
        if yaw is None:
            fx, fz = face if face is not None else self.start
            yaw = yaw_towards(x, z, fx, fz)
        parent.append(robber(path, x, z, yaw, prof, **kw))
        self.robbers.append(path)
        self.bodies.append((path, x, z))
        self.points.append((path, x, z))
        if awake:
            self.watchers.append((path, x, z, prof))
            for i, (px, pz) in enumerate(self.routes.get(kw.get("route"), [])):
                self.watchers.append(("%s/P%d" % (kw["route"], i + 1), px, pz, prof))

    def add_robber(self, name, x, z, face=None, yaw=None, **kw):
        self.robber(self.children, self.at(name), x, z, face=face, yaw=yaw, **kw)

    def add_patroller(self, name, points, **kw):
        """A robber walking `points` back and forth, starting on the first one."""
        route_name = name + "Route"
        route_path = self.at(route_name)
        self.children.append(route(route_name, points))
        self.routes[route_path] = points
        for i, (px, pz) in enumerate(points):
            self.points.append(("%s/P%d" % (route_path, i + 1), px, pz))
        x, z = points[0]
        nx, nz = points[1] if len(points) > 1 else self.start
        self.add_robber(name, x, z, face=(nx, nz), route=route_path, **kw)

    # --- hostages and pickups --------------------------------------------------------------

    def hostage(self, parent, parent_path, name, x, z, face):
        parent.append(hostage(name, x, z, yaw_towards(x, z, face[0], face[1])))
        path = parent_path + "/" + name
        self.bodies.append((path, x, z))
        self.points.append((path, x, z))

    def pickup(self, name, x, z):
        self.children.append(health_pickup(name, x, z))
        self.points.append((self.at(name), x, z))

    # --- checks ------------------------------------------------------------------------------

    def fail(self, what, message):
        raise ValueError("levels: Level%d: %s: %s" % (self.n, what, message))

    def check(self):
        robbers = len(self.robbers)
        if robbers != TOTAL_CRIMINALS[self.n]:
            self.fail(self.path, "%d robbers placed, totalCriminals[%d] is %d"
                      % (robbers, self.n, TOTAL_CRIMINALS[self.n]))
        sx, sz = self.start
        for (path, x, z) in self.points:
            _check_floor_point(self, path, x, z)
        solids = _obstacles() + self.plugs
        for (path, x, z) in self.points:
            for (what, x0, x1, z0, z1) in solids:
                d = _distance_to_box(x, z, x0, x1, z0, z1)
                if d < WALL_CLEARANCE:
                    self.fail(path, "(%.2f, %.2f) is %.2f m from %s" % (x, z, d, what))
        for (path, x0, x1, z0, z1) in self.zones:
            t = layout.WALL_THICKNESS / 2
            walls = [("the wall %s" % (seg,),) + _wall_box(seg, t) for seg in layout.wall_segments()]
            for (what, bx0, bx1, bz0, bz1) in walls + solids:
                if x0 < bx1 and bx0 < x1 and z0 < bz1 and bz0 < z1:
                    self.fail(path, "the volume touches %s, which would set it off from the start" % what)
            for (what, x, z) in self.points:
                if _distance_to_box(x, z, x0, x1, z0, z1) < ZONE_CLEARANCE and not what.startswith(path):
                    self.fail(path, "the volume reaches %s, which would set it off" % what)
        for (path, x, z) in self.bodies:
            if layout.room_of(x, z) in OUTDOORS:
                self.fail(path, "(%.2f, %.2f) is out in the street; robbers and hostages stay indoors" % (x, z))
        for (path, x, z, prof) in self.watchers:
            d = math.hypot(x - sx, z - sz)
            need = prof.notice_radius() + START_MARGIN
            if d < need:
                self.fail(path, "%.1f m from the start point; robbers must keep %.1f m away" % (d, need))
        for i, (pa, xa, za) in enumerate(self.bodies):
            for (pb, xb, zb) in self.bodies[i + 1:]:
                if math.hypot(xa - xb, za - zb) < BODY_SPACING:
                    self.fail(pa, "stands on top of %s" % pb)

    def build(self):
        self.check()
        return {"name": "Level%d" % self.n, "active": False, "children": self.children}


def _distance_to_segment(px, pz, axis, at, lo, hi):
    if axis == "z":  # wall along X at z = at
        cx = min(max(px, lo), hi)
        return math.hypot(px - cx, pz - at)
    cz = min(max(pz, lo), hi)
    return math.hypot(px - at, pz - cz)


def _check_floor_point(level, path, x, z):
    if layout.room_of(x, z) is None:
        level.fail(path, "(%.2f, %.2f) is outside every room of the building" % (x, z))
    for seg in layout.wall_segments():
        d = _distance_to_segment(x, z, *seg)
        if d < WALL_CLEARANCE:
            level.fail(path, "(%.2f, %.2f) is %.2f m from the wall %s" % (x, z, d, seg))


def _distance_to_box(x, z, x0, x1, z0, z1):
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    return math.hypot(dx, dz)


def _wall_box(seg, half):
    axis, at, lo, hi = seg
    if axis == "z":
        return (lo - half, hi + half, at - half, at + half)
    return (at - half, at + half, lo - half, hi + half)


_OBSTACLES = None


def _obstacles():
    """(name, x0, x1, z0, z1) of the building's furniture and vault door as it stands in the scene."""
    global _OBSTACLES
    if _OBSTACLES is None:
        objs = list(skeleton_building.furniture()["children"]) + [skeleton_building.vault_door()]
        out = []
        for o in objs:
            (cx, _, cz) = o["transform"]["position"]
            for c in o["components"]:
                if c["type"] == "BoxCollider":
                    (sx, _, sz) = c["size"]
                    out.append((o["name"], cx - sx / 2, cx + sx / 2, cz - sz / 2, cz + sz / 2))
        _OBSTACLES = out
    return _OBSTACLES


def _box(x0, x1, z0, z1):
    return (x0, x1, z0, z1)


# --- the levels ------------------------------------------------------------------------------

def _profile(n, **kw):
    """Robbers grow tougher through the campaign: more damage per shot, later in bursts."""
    # Robbers' shots at the player never miss: a hit does damage..2 x damage, about one shot in
    # two seconds per robber.
    damage = {2: 2, 3: 2, 4: 2, 5: 3, 6: 3, 7: 3, 8: 3, 9: 3, 10: 3, 11: 3, 12: 3, 13: 4, 15: 4}[n]
    base = dict(hit_points=80 if n <= 4 else 100, damage=damage)
    if n >= 5:
        # From the corridors on, a gunshot carries further and wakes the whole room.
        base.update(attack_range=14, listen_range=12, shoot_range=12)
    if n >= 13:
        base.update(burst=1, random_shots=2)
    base.update(kw)
    return Profile(**base)


def _room_profile(n):
    """Robbers holed up behind a wall: they notice only who comes through their door. Neither
    sight nor hearing stops at walls, so anything wider would wake them from the corridor."""
    return _profile(n, attack_range=8, listen_range=7, shoot_range=8)


# A robber whose alert volume another one watches must not set it off just by standing there:
# below 200 hit points any robber inside does.
VAULT_GUARD_HIT_POINTS = 200


def _level2():
    # Three robbers in the lobby; the agent comes in from the street.
    lv = _Level(2, (0.0, -9.0), 0, _profile(2))
    lv.add_robber("Robber1", -7.5, 11.5)
    lv.add_robber("Robber2", 7.5, 11.5)
    lv.add_patroller("Robber3", [(-4.0, 12.8), (4.0, 12.8)])
    return lv


def _level3():
    # The lobby: a robber stands over each huddle of customers against the back wall, two more
    # watch the side doors. The huddles sit to the side of their robbers, so a shot from the
    # entrance that misses its robber goes into the wall, not into a customer.
    lv = _Level(3, (0.0, -10.0), 0, _profile(3))
    people = []
    people_path = lv.at("Customers")
    lv.hostage(people, people_path, "Hostage1", -10.3, 12.5, (-6.5, 11.8))
    lv.hostage(people, people_path, "Hostage2", -8.5, 12.8, (-6.5, 11.8))
    lv.hostage(people, people_path, "Hostage3", 10.3, 12.5, (6.5, 11.8))
    lv.hostage(people, people_path, "Hostage4", 8.5, 12.8, (6.5, 11.8))
    lv.children.append(group("Customers", people))
    lv.add_robber("Robber1", -6.5, 11.8, face=(-9.4, 12.6))
    lv.add_robber("Robber2", 6.5, 11.8, face=(9.4, 12.6))
    lv.add_robber("Robber3", -9.5, 4.0, face=(0.0, 4.0))
    lv.add_robber("Robber4", 9.5, 4.0, face=(0.0, 4.0))
    return lv


def _level4():
    # The foot of the stairs: the lift lobby and the south end of the west corridor.
    lv = _Level(4, (6.0, 10.0), 250, _profile(4))
    lv.add_robber("Robber1", -13.5, 9.5, face=(-13.5, 5.0))
    lv.add_robber("Robber2", -13.5, 1.2, face=(-13.5, 6.0))
    lv.add_robber("Robber3", -16.8, 1.2, face=(-15.0, 3.0))
    lv.add_robber("Robber4", -18.6, 4.8, face=(-15.0, 3.0))
    lv.pickup("HealthPack", 10.5, 12.5)
    return lv


def _level5():
    # The long east corridor and the back corridor behind the vault.
    lv = _Level(5, (0.0, 3.0), 90, _profile(5))
    lv.add_robber("Robber1", 13.5, 16.0, face=(13.5, 6.0))
    lv.add_robber("Robber2", 13.0, 23.0, face=(13.5, 6.0))
    lv.add_patroller("Robber3", [(13.5, 28.0), (13.5, 35.5)])
    lv.add_robber("Robber4", 14.0, 38.6, face=(13.5, 20.0))
    # The vault's guard in the back corridor takes two sniper rounds; the moment he is hit, or
    # alarmed, the man behind him joins in. A gas canister at the guard's side and a lamp over
    # the other give a sharp shot a way through.
    lv.add_robber("Robber5", 8.0, 41.5, face=(13.5, 41.5))
    toughen(lv.children[-1], VAULT_GUARD_HIT_POINTS)
    lv.add_robber("Robber6", 2.0, 41.5, face=(13.5, 41.5))
    alert_volume(lv.children[-1], 8.0, 41.5)
    lv.children.append(gas_canister("GasCanister", 7.0, 42.4))
    lv.children.append(hanging_lamp("Lamp", 2.0, 41.5))
    lv.pickup("HealthPack", 14.3, 12.0)
    return lv


def _level6():
    # Two guards in the east corridor; two more inside Office2, whose door opens on a tile puzzle
    # that comes up on screen while the agent stands at it.
    lv = _Level(6, (-4.0, 4.0), 90, _profile(6))
    lv.add_robber("Robber1", 13.5, 11.0, face=(13.5, 5.0))
    lv.add_robber("Robber2", 13.5, 28.0, face=(13.5, 20.0))
    lv.add_robber("Robber3", 21.0, 15.5, face=(15.0, 19.0), profile=_room_profile(6))
    lv.add_robber("Robber4", 24.0, 23.0, face=(15.0, 19.0), profile=_room_profile(6))
    _tile_gate(lv, "OfficeDoor", door=_box(14.8, 15.2, 18.0, 20.0), zone=_box(12.5, 14.5, 17.3, 20.7))
    return lv


def _tile_gate(lv, name, door, zone, **kw):
    lv.children.append(tile_gate(lv.at(name), door=door, zone=zone, **kw))
    lv.plugs.append((lv.at(name, "Door"),) + door)
    # Only the player brings the tiles up, so the zone may lie beside a post; its middle is where
    # the player goes to stand.
    x0, x1, z0, z1 = zone
    lv.points.append((lv.at(name, "PanelZone"), (x0 + x1) / 2, (z0 + z1) / 2))


def _level7():
    # The teller hall: three behind the counter, one walking the front, one in the far corner.
    # They have their eyes open: each sees the agent as soon as he is in its search radius.
    lv = _Level(7, (0.0, 1.5), 0, _profile(7))
    lv.add_robber("Robber1", -5.0, 25.0, face=(0.0, 14.0), alert=True)
    lv.add_robber("Robber2", 0.0, 26.5, face=(0.0, 14.0), alert=True)
    lv.add_robber("Robber3", 5.0, 25.0, face=(0.0, 14.0), alert=True)
    lv.add_patroller("Robber4", [(-9.5, 19.5), (-3.0, 19.5)], alert=True)
    lv.add_robber("Robber5", 10.0, 28.0, face=(0.0, 14.0), alert=True)
    lv.pickup("HealthPack", -10.5, 12.5)
    return lv


def _hostage_room(lv, room, entry_zone, people, robbers):
    """Hostages of one office, kept out of sight until someone walks in through its door."""
    hidden = []
    hidden_path = lv.at(room + "Hostages")
    for i, (x, z, face) in enumerate(people):
        lv.hostage(hidden, hidden_path, "Hostage%d" % (i + 1), x, z, face)
    lv.children.append(group(room + "Hostages", hidden, active=False))
    x0, x1, z0, z1 = entry_zone
    lv.children.append(box_volume(room + "Entry", x0, x1, z0, z1,
                                  [{"type": "hostageHandler", "hostages": {"ref": hidden_path}}]))
    lv.zones.append((lv.at(room + "Entry"), x0, x1, z0, z1))
    for name, x, z, face in robbers:
        lv.add_robber(name, x, z, face=face, profile=_room_profile(lv.n))


def _level8():
    # Men held in Office1 and Office3, two robbers with each group. The men sit along the
    # office's inner wall, out of the line from the door to either robber.
    lv = _Level(8, (-4.0, 4.0), 90, _profile(8))
    _hostage_room(lv, "Office1", _box(15.6, 17.4, 5.2, 6.8),
                  [(20.0, 11.5, (21.5, 3.0)), (18.5, 11.8, (21.5, 3.0))],
                  [("Robber1", 21.5, 3.0, (15.0, 6.0)), ("Robber2", 24.5, 9.5, (15.0, 6.0))])
    _hostage_room(lv, "Office3", _box(15.6, 17.4, 31.2, 32.8),
                  [(20.0, 38.5, (21.5, 28.0)), (18.5, 38.8, (21.5, 28.0))],
                  [("Robber3", 21.5, 28.0, (15.0, 32.0)), ("Robber4", 24.5, 36.5, (15.0, 32.0))])
    lv.pickup("HealthPack", 13.0, 18.5)
    return lv


def _level9():
    # The vault. The agent has the code: walking up to the vault door opens the code wheels and
    # takes the door away. The two robbers of the back corridor and the two at the back of the
    # vault stay deaf and blind meanwhile; stepping out of the code area wakes the corridor and
    # the front of the vault.
    lv = _Level(9, (0.0, 16.5), 0, _profile(9))
    room_enemy, vault_enemy = [], []
    for name, x, z, face in [("Robber1", -11.0, 41.5, (0.0, 41.5)), ("Robber2", 11.0, 41.5, (0.0, 41.5))]:
        lv.robber(room_enemy, lv.at("RoomEnemy", name), x, z, face=face, awake=False)
    # Children 0 and 1 (the front) keep their ears until the code area lets them hear further;
    # 2 and 3 (the back) stay passive until shot.
    for name, x, z, awake in [("Front1", -4.0, 47.0, True), ("Front2", 4.0, 47.0, True),
                              ("Back1", -7.0, 54.0, False), ("Back2", 7.0, 54.0, False)]:
        lv.robber(vault_enemy, lv.at("VaultEnemy", name), x, z, face=(0.0, 43.0), awake=awake,
                  profile=_room_profile(9))
    lv.children.append(group("RoomEnemy", room_enemy))
    lv.children.append(group("VaultEnemy", vault_enemy))
    # The building's own vault door, which only this mission takes away.
    door = layout.VAULT_DOOR_PATH
    lv.children.append(box_volume("CodeArea", -2.5, 2.5, 40.5, 42.5, [{
        "type": "VoltCodeArea",
        "VoltCode": {"ref": lv.at("VaultScreen", "CodePanel")},
        "RoomEnemy": {"ref": lv.at("RoomEnemy")},
        "VaultEnemy": {"ref": lv.at("VaultEnemy")},
        "Door": {"ref": door},
    }]))
    lv.points.append((lv.at("CodeArea"), 0.0, 41.5))
    lv.children.append(vault_code_screen(lv.at("VaultScreen")))
    # The code is punched in at a keypad on the wall beside the vault door.
    lv.children.append(part("CodeKeypad", [shape((0.22, 0.32, 0.05), "BrushedSteel")], position=(2.6, 1.4, 42.82),
                            children=[
                                part("Display", [shape((0.16, 0.06, 0.01), "Screen", color=(0.4, 1.0, 0.5, 1),
                                                       shadows=False)], position=(0, 0.1, -0.03)),
                                part("Keys", [shape((0.16, 0.16, 0.01), "BlackPlastic", shadows=False)],
                                     position=(0, -0.04, -0.03))]))
    lv.pickup("HealthPack", 10.5, 28.5)
    return lv


def _level10():
    # The stairs again, and the lift beside them: its car comes down on whoever walks to the
    # back of the shaft.
    lv = _Level(10, (8.5, 18.5), 270, _profile(10))
    lv.add_robber("Robber1", -16.4, 1.0, face=(-15.0, 3.0))
    lv.add_robber("Robber2", -16.4, 5.0, face=(-15.0, 3.0))
    lv.add_robber("Robber3", -13.5, 1.2, face=(-13.5, 8.0))
    lv.add_patroller("Robber4", [(-13.5, 12.0), (-13.5, 16.5)])
    lv.children.append(crush_volume("LiftShaft", -19.6, -18.0, 0.5, 5.5))
    lv.points.append((lv.at("LiftShaft"), -18.8, 3.0))
    lv.pickup("HealthPack", 10.5, 28.5)
    return lv


def _level11():
    # The stairs and the west corridor. The lobby's west door is shut behind a tile puzzle; the
    # way round through the teller hall stays open.
    lv = _Level(11, (6.0, 6.0), 270, _profile(11))
    lv.add_robber("Robber1", -13.5, 1.2, face=(-13.5, 8.0))
    lv.add_robber("Robber2", -13.5, 12.0, face=(-13.5, 6.0))
    lv.add_patroller("Robber3", [(-13.5, 18.0), (-13.5, 30.0)])
    lv.add_robber("Robber4", -13.5, 37.5, face=(-13.5, 25.0))
    lv.add_robber("Robber5", -17.5, 3.0, face=(-15.0, 3.0))
    _tile_gate(lv, "CorridorDoor", door=_box(-12.2, -11.8, 5.0, 7.0), zone=_box(-11.5, -9.5, 4.2, 7.8),
               tile_class="Box2DRotationScript", tile_angles=(90, 0))
    lv.pickup("HealthPack", 10.5, 12.5)
    return lv


def _revealed_room(lv, room, handler, zone, robbers):
    """Robbers of one office that come into the mission when the agent reaches its door."""
    hidden = []
    hidden_path = lv.at(room + "Gang")
    for name, x, z, face in robbers:
        lv.robber(hidden, hidden_path + "/" + name, x, z, face=face, awake=False,
                  profile=_room_profile(lv.n))
    lv.children.append(group(room + "Gang", hidden, active=False))
    if handler == "roomHandler":
        comp = {"type": "roomHandler", "room1": {"ref": hidden_path}, "Room1": True}
    else:
        comp = {"type": "otherRoomHandler", "room2": {"ref": hidden_path}}
    x0, x1, z0, z1 = zone
    lv.children.append(box_volume(room + "Door", x0, x1, z0, z1, [comp]))
    lv.points.append((lv.at(room + "Door"), (x0 + x1) / 2, (z0 + z1) / 2))


def _level12():
    # The offices wing: the corridor is held in the open, and each office's gang shows up as the
    # agent reaches its door.
    lv = _Level(12, (-4.0, 4.0), 90, _profile(12))
    lv.add_robber("Robber1", 13.5, 14.0, face=(13.5, 6.0))
    lv.add_patroller("Robber2", [(13.5, 25.0), (13.5, 36.0)])
    _revealed_room(lv, "Office1", "roomHandler", _box(12.5, 14.5, 3.5, 8.5),
                   [("Robber3", 22.0, 4.0, (15.0, 6.0)), ("Robber4", 24.0, 10.5, (15.0, 6.0))])
    _revealed_room(lv, "Office2", "otherRoomHandler", _box(12.5, 14.5, 16.5, 21.5),
                   [("Robber5", 21.0, 16.0, (15.0, 19.0)), ("Robber6", 23.5, 23.0, (15.0, 19.0))])
    lv.pickup("HealthPack", 14.3, 10.0)
    return lv


def _level13():
    # Stragglers: two in the security room, two hiding in the archive (they show when the agent
    # comes to its door), one in the back corridor.
    lv = _Level(13, (8.5, 18.5), 270, _profile(13))
    lv.add_robber("Robber1", -21.0, 13.5, face=(-15.0, 17.0), profile=_room_profile(13))
    lv.add_robber("Robber2", -24.5, 21.5, face=(-15.0, 17.0), profile=_room_profile(13))
    _revealed_room(lv, "Archive", "otherRoomHandler", _box(-14.5, -12.5, 29.5, 34.5),
                   [("Robber3", -21.0, 30.0, (-15.0, 32.0)), ("Robber4", -24.0, 37.5, (-15.0, 32.0))])
    lv.add_robber("Robber5", -8.0, 41.5, face=(-13.5, 41.5))
    lv.pickup("HealthPack", -10.5, 28.5)
    lv.pickup("HealthPack2", -13.0, 2.0)
    return lv


def _level15():
    # From the far office back down to the lobby, through everyone still standing.
    lv = _Level(15, (24.0, 36.0), 250, _profile(15))
    lv.add_robber("Robber1", 13.5, 20.0, face=(13.5, 32.0))
    lv.add_robber("Robber2", 8.0, 26.5, face=(12.0, 21.0))
    lv.add_robber("Robber3", -4.0, 19.5, face=(6.5, 14.0))
    lv.add_robber("Robber4", -7.5, 11.5, face=(12.0, 6.0))
    lv.add_robber("Robber5", 6.0, 10.5, face=(12.0, 6.0))
    lv.add_robber("Robber6", -4.0, 2.5, face=(6.0, 6.0))
    lv.pickup("HealthPack", 14.3, 34.0)
    lv.pickup("HealthPack2", 10.5, 1.5)
    return lv


_BUILDERS = {
    2: _level2, 3: _level3, 4: _level4, 5: _level5, 6: _level6, 7: _level7, 8: _level8,
    9: _level9, 10: _level10, 11: _level11, 12: _level12, 13: _level13, 15: _level15,
}


def ordinary_level(n):
    """The object of Levels/LevelN for an ordinary mission (2..13 and 15)."""
    try:
        builder = _BUILDERS[n]
    except KeyError:
        raise ValueError("levels: level %r is not an ordinary mission (%s)"
                         % (n, ", ".join(str(k) for k in ORDINARY_LEVELS)))
    return builder().build()


if __name__ == "__main__":
    import json
    import sys
    for n in ORDINARY_LEVELS:
        level = ordinary_level(n)
        sys.stdout.write("Level%-2d %d children\n" % (n, len(level["children"])))
    json.dumps([ordinary_level(n) for n in ORDINARY_LEVELS], sort_keys=True)
