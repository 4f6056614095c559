"""Building blocks of the missions: robbers, patrol routes, hostages, trigger volumes, door plugs
and the small set pieces (tile gate, vault code screen, lift crush, health pickups).

Every function returns plain JSON-ready dicts in the scene format. Positions are floor points
(x, z) in metres on the ground floor (y = 0); yaw is degrees about Y, 0 facing +Z.

What a piece looks like sits on the piece itself or on a child named "Look": models of
content/models/ and primitives in library materials. Looks carry no colliders, so what the game
does with a piece never depends on how it is drawn.
"""

import math
import zlib

GAME_HANDLER = {"ref": "GameManager", "component": "GameHandler"}

# Robber capsule: the agent's radius on the mesh is 0.4 m, the body a little slimmer.
ROBBER_RADIUS = 0.35
ROBBER_HEIGHT = 1.8
HOSTAGE_RADIUS = 0.3
HOSTAGE_HEIGHT = 1.7

HOSTAGE_ANIMATOR = "Hostage"  # content/animators/Hostage.json

NPC_BODY_LAYER = 13
HOSTAGE_LAYER = 26
SHOT_STOPPER_LAYER = 10
# Props a shot damages by their layer: breakable, explosive and mine props; and props that fall
# when hit (the robbers' bodies do not stop them, so one lands at the feet of whoever it hung over).
PROP_LAYER = 19
FALLING_PROP_LAYER = 9


def r2(v):
    """Rounded for readable, stable JSON (no 0.30000000000000004)."""
    out = round(float(v), 2)
    return 0 if out == 0 else (int(out) if out == int(out) else out)


def vec(*values):
    return [r2(v) for v in values]


def yaw_towards(x, z, tx, tz):
    """Yaw (degrees about Y) that turns +Z towards the point (tx, tz)."""
    return r2(math.degrees(math.atan2(tx - x, tz - z)) % 360)


def place(x, z, yaw=0.0, y=0.0):
    t = {"position": vec(x, y, z)}
    if yaw:
        t["rotation"] = vec(0, yaw, 0)
    return t


# --- looks ---------------------------------------------------------------------------------

def model(name, overrides=(), color=None, shadows=True):
    """A ModelRenderer drawing content/models/NAME.glb, with (slot, material) overrides."""
    c = {"type": "ModelRenderer", "model": "models/%s.glb" % name}
    if overrides:
        c["materials"] = [{"slot": slot, "material": material} for slot, material in overrides]
    if color is not None:
        c["color"] = vec(*color)
    if not shadows:
        c["castShadows"] = False
    return c


def shape(size, material="", color=None, center=None, mesh="box", shadows=True):
    """A MeshRenderer primitive in a library material (or plain `color` with no material)."""
    c = {"type": "MeshRenderer", "mesh": mesh, "size": vec(*size)}
    if center is not None:
        c["center"] = vec(*center)
    if color is not None:
        c["color"] = vec(*color)
    if material:
        c["material"] = material
    if not shadows:
        c["castShadows"] = False
    return c


# The Light field that says point, spot or directional.
LIGHT_TYPE_FIELD = "lightType"


def light(kind, color, intensity, range_, spot_angle=None, shadows=False):
    c = {"type": "Light", LIGHT_TYPE_FIELD: kind, "color": vec(*color), "intensity": r2(intensity),
         "range": r2(range_)}
    if spot_angle is not None:
        c["spotAngle"] = r2(spot_angle)
    if shadows:
        c["shadows"] = True
    return c


def part(name, components, position=(0, 0, 0), rotation=None, scale=None, children=None, active=True):
    """A drawn part with no behaviour: a transform and its renderers (or a light)."""
    t = {"position": vec(*position)}
    if rotation is not None and any(rotation):
        t["rotation"] = vec(*rotation)
    if scale is not None:
        t["scale"] = vec(*scale)
    obj = {"name": name, "transform": t, "components": list(components)}
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def add_look(obj, look):
    """Hangs `look` (a part named "Look") under `obj`; returns `obj`."""
    obj.setdefault("children", []).append(look)
    return obj


# Doors: the building draws every opening's linings, architraves and lintel; a door only fills
# the clear gap they leave. The wall pieces reach half a thickness into each opening, and the
# lintel's underside is 2.2 m up over a door-sized gap. The catalogue's leaf is 1.0 x 2.1 m with
# its origin at the foot of the hinge edge, scaled to fit.
LEAF_WIDTH = 1.0
LEAF_HEIGHT = 2.1
WALL_TOP = 3.0
WALL_THICKNESS = 0.3
DOOR_CLEAR_HEIGHT = 2.17  # under the lintel's head trim


def clear_width(opening):
    """The gap a door fills in an opening `opening` m wide between the wall lines' ends."""
    return opening - WALL_THICKNESS


def door_leaves(width, leaves=None):
    """Leaves closing a clear gap `width` m wide (two for a wide one), hinged at its sides, in the
    gap's frame: floor centre at the origin, the wall along X."""
    n = leaves or (2 if width >= 1.4 else 1)
    scale = (width / n / LEAF_WIDTH, DOOR_CLEAR_HEIGHT / LEAF_HEIGHT, 1)
    out = [part("Leaf1", [model("door_leaf")], position=(-width / 2, 0, 0), scale=scale)]
    if n == 2:
        out.append(part("Leaf2", [model("door_leaf")], position=(width / 2, 0, 0), rotation=(0, 180, 0),
                        scale=scale))
    return out


def shutter_slats(width, height=DOOR_CLEAR_HEIGHT):
    """A roller shutter let down across a clear gap: steel slats under their roller's box, tucked
    into the linings at the sides."""
    out = []
    pitch = 0.2
    housing = 0.2
    count = int((height - housing) / pitch)
    span = width + 0.04
    for i in range(count):
        out.append(part("Slat%d" % (i + 1), [shape((span, pitch - 0.015, 0.04 if i % 2 else 0.05), "PaintedMetal",
                                                   center=(0, pitch * (i + 0.5), 0))]))
    top = pitch * count
    out.append(part("Housing", [shape((span, height + 0.03 - top, 0.2), "PaintedMetal",
                                      center=(0, (height + 0.03 + top) / 2, 0))]))
    out.append(part("Handle", [shape((0.3, 0.04, 0.12), "BlackPlastic", center=(0, 0.3, 0))]))
    return out


def _opening_axes(x0, x1, z0, z1):
    """(opening width, yaw) of a plug box: its long floor side is the opening's width, and the
    look is turned so its X runs along the wall."""
    if (x1 - x0) < (z1 - z0):
        return z1 - z0, 90
    return x1 - x0, 0


def robber_look(path):
    """One of the robber looks, by the robber's path: every one keeps the orange-red band."""
    return ROBBER_LOOKS[zlib.crc32(path.encode("utf-8")) % len(ROBBER_LOOKS)]


# A robber reads against any room by the HiVis band; the rest varies so a gang is not clones.
ROBBER_LOOKS = [
    (),
    (("Jacket", "Leather"),),
    (("Jacket", "Trousers"), ("Mask", "Fabric")),
    (("Jacket", "Trim"), ("Trousers", "Jacket"), ("Mask", "Leather")),
]


def robber_model(path):
    return model("robber", robber_look(path))


def hostage_model(name):
    """The two hostage looks, alternating along a room's numbered hostages."""
    digits = name[len(name.rstrip("0123456789")):]
    odd = int(digits) % 2 if digits else zlib.crc32(name.encode("utf-8")) % 2
    return model("hostage" if odd else "hostage_teller")


def start_point(x, z, yaw):
    # A hair above the floor so the player's capsule settles onto it rather than into it; the
    # rotation always written, since the camera takes its angles from it.
    return {"name": "Start", "transform": {"position": vec(x, 0.02, z), "rotation": vec(0, yaw, 0)}}


class Profile:
    """How hard a level's robbers are: their health, eyes, ears and gun."""

    def __init__(self, hit_points=100, damage=3, attack_range=12, listen_range=10, shoot_range=10,
                 gun_range=30, burst=0, random_shots=0, walk_speed=1.5, run_speed=3.5):
        self.hit_points = hit_points
        self.damage = damage
        self.attack_range = attack_range
        self.listen_range = listen_range
        self.shoot_range = shoot_range
        self.gun_range = gun_range
        self.burst = burst
        self.random_shots = random_shots
        self.walk_speed = walk_speed
        self.run_speed = run_speed

    def notice_radius(self):
        """Beyond this distance a robber neither picks the player as a target nor hears him."""
        return max(self.attack_range, self.listen_range)


def robber(path, x, z, yaw, profile, faction=2, route=None, first_waypoint=1, patrol_once=False,
           walk_on_patrol=True, hunt=False, once=False, alert=False, footsteps=("NpcStep1", "NpcStep2")):
    """One armed robber at `path` (its full scene path; the last part is its name).

    `alert` sets the sight gate at once: the robber sees the player anywhere inside its search
    radius instead of only inside its hearing radius.
    """
    name = path.rsplit("/", 1)[-1]
    ai = {
        "type": "AI",
        "factionNum": faction,
        "eyeHeight": 1.6,
        "huntPlayer": hunt,
        "onceAgain": alert,
        "attackRange": profile.attack_range,
        "listenRange": profile.listen_range,
        "shootRange": profile.shoot_range,
        "walkSpeed": profile.walk_speed,
        "runSpeed": profile.run_speed,
        "walkStepTime": 0.6,
        "runStepTime": 0.35,
        "footSteps": [{"sound": step} for step in footsteps],
    }
    if once:
        ai["once"] = True
    if route is not None:
        ai["waypointGroup"] = {"ref": route}
        ai["firstWaypoint"] = first_waypoint
        ai["patrolOnce"] = patrol_once
        ai["walkOnPatrol"] = walk_on_patrol
    return {
        "name": name,
        "layer": NPC_BODY_LAYER,
        "tag": "Flesh",
        "transform": place(x, z, yaw),
        "components": [
            {"type": "CapsuleCollider", "radius": ROBBER_RADIUS, "height": ROBBER_HEIGHT,
             "center": vec(0, ROBBER_HEIGHT / 2, 0)},
            {"type": "NavMeshAgent", "speed": profile.run_speed},
            # The body plays its own death: the dead replacement is the robber itself.
            {"type": "Animation",
             "clips": [{"clip": "Idle"}, {"clip": "Walk"}, {"clip": "Run"}, {"clip": "Fire"},
                       {"clip": "Death_3"}]},
            # First source: the gun (the footstep source is added behind it when the robber wakes).
            {"type": "AudioSource"},
            ai,
            {"type": "CharacterDamage", "hitPoints": profile.hit_points,
             "deadReplacement": {"ref": path}, "dieSound": {"sound": "NpcDie"},
             "gameHandlerScript": GAME_HANDLER},
            {"type": "NPCAttack", "damage": profile.damage, "range": profile.gun_range,
             "inaccuracy": 0.5, "burstShots": profile.burst, "randomShots": profile.random_shots,
             "firesnd": {"sound": "NpcShot"}, "gameHandlerScript": GAME_HANDLER},
            # The body's origin is at its feet (the capsule stands on it), like the model's.
            robber_model(path),
        ],
    }


def route(name, points):
    """A patrol route: a waypoint group whose children are its points, in order."""
    return {
        "name": name,
        "components": [{"type": "WaypointGroup"}],
        "children": [{"name": "P%d" % (i + 1), "transform": place(x, z)} for i, (x, z) in enumerate(points)],
    }


def hostage(name, x, z, yaw):
    """A bystander the player must not shoot: layer 26, tag "Hostage", the head-shot clip above it."""
    return {
        "name": name,
        "layer": HOSTAGE_LAYER,
        "tag": "Hostage",
        "transform": place(x, z, yaw),
        "components": [
            {"type": "CapsuleCollider", "radius": HOSTAGE_RADIUS, "height": HOSTAGE_HEIGHT,
             "center": vec(0, HOSTAGE_HEIGHT / 2, 0)},
            # A shot stops the animator and plays the head shot on the clip player.
            {"type": "Animator", "controller": HOSTAGE_ANIMATOR},
            {"type": "Animation", "playAutomatically": False, "clips": [{"clip": "Headshot_3"}]},
            {"type": "hostageDamage", "gameHandlerScript": GAME_HANDLER},
            hostage_model(name),
        ],
    }


def box_volume(name, x0, x1, z0, z1, components, y0=0.2, y1=2.4, trigger=True, layer=None,
               active=True, children=None):
    """A box from (x0, y0, z0) to (x1, y1, z1): a trigger volume, or a solid plug."""
    collider = {"type": "BoxCollider", "size": vec(x1 - x0, y1 - y0, z1 - z0)}
    if trigger:
        collider["isTrigger"] = True
    obj = {
        "name": name,
        "transform": {"position": vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)},
        "components": [collider] + list(components),
    }
    if layer is not None:
        obj["layer"] = layer
    if not active:
        obj["active"] = False
    if children:
        obj["children"] = children
    return obj


def door_plug(name, x0, x1, z0, z1, shutter=False):
    """A closed door filling an opening: stops the player and every shot until it is taken away.

    Drawn as a pair of doors in the doorway the building frames (or, with `shutter`, a roller
    shutter let down), all of it under the plug so it goes when the plug does."""
    obj = box_volume(name, x0, x1, z0, z1, [], y0=0.0, y1=WALL_TOP, trigger=False, layer=SHOT_STOPPER_LAYER)
    opening, yaw = _opening_axes(x0, x1, z0, z1)
    width = clear_width(opening)
    parts = shutter_slats(width) if shutter else door_leaves(width)
    return add_look(obj, part("Look", [], position=(0, -WALL_TOP / 2, 0), rotation=(0, yaw, 0), children=parts))


def group(name, children, active=True):
    obj = {"name": name, "children": children}
    if not active:
        obj["active"] = False
    return obj


def health_pickup(name, x, z, heal=25):
    """A first-aid box on the floor, taken with the use action."""
    return {
        "name": name,
        "tag": "Usable",
        "transform": place(x, z, y=0.2),
        "components": [
            {"type": "BoxCollider", "size": vec(0.5, 0.4, 0.35)},
            {"type": "HealthPickup", "healthToAdd": heal, "removeOnUse": True,
             "pickupSound": {"sound": "HealthPickup"}, "fullSound": {"sound": "HealthFull"}},
            shape((0.5, 0.4, 0.35), color=(0.95, 0.95, 0.93, 1)),
        ],
        "children": first_aid_cross(0.5, 0.4, 0.35),
    }


def first_aid_cross(w, h, d):
    """A red cross on the top and the front of a first-aid box w x h x d centred on its origin."""
    arm, bar, skin = 0.22, 0.07, 0.006
    top = h / 2 + skin / 2
    front = d / 2 + skin / 2
    return [
        part("CrossTop1", [shape((arm, skin, bar), "AlarmRed", shadows=False)], position=(0, top, 0)),
        part("CrossTop2", [shape((bar, skin, arm), "AlarmRed", shadows=False)], position=(0, top, 0)),
        part("CrossFront1", [shape((arm, bar, skin), "AlarmRed", shadows=False)], position=(0, 0, front)),
        part("CrossFront2", [shape((bar, arm, skin), "AlarmRed", shadows=False)], position=(0, 0, front)),
    ]


def crush_volume(name, x0, x1, z0, z1):
    """The lift car coming down: walking under it kills outright, once per load."""
    obj = box_volume(name, x0, x1, z0, z1,
                     [{"type": "ElevatorCrushCollider", "squishSnd": {"sound": "Squish"}}],
                     y0=0.2, y1=2.6)
    return add_look(obj, lift_car_look(x1 - x0, z1 - z0, 1.4))


def lift_car_look(w, d, above_floor):
    """The lift car's underside just below the ceiling, on its cables, over a striped floor: the
    spot to keep out of. `above_floor` is how high the owner's origin stands."""
    y = -above_floor
    parts = [
        part("CarFloor", [shape((w, 0.3, d), "BrushedSteel")], position=(0, y + 2.8, 0)),
        part("CarRim", [shape((w + 0.04, 0.05, d + 0.04), "PaintedMetal", color=(0.9, 0.75, 0.1, 1))],
             position=(0, y + 2.625, 0)),
    ]
    stripes = int(d / 0.5)
    for i in range(stripes):
        colour = (0.9, 0.75, 0.1, 1) if i % 2 == 0 else (0.08, 0.08, 0.08, 1)
        parts.append(part("Stripe%d" % (i + 1), [shape((w, 0.01, d / stripes), "PaintedMetal", colour, shadows=False)],
                          position=(0, y + 0.005, -d / 2 + d / stripes * (i + 0.5))))
    return part("Look", [], children=parts)


# --- screen-space pieces (puzzle panels) ------------------------------------------------------

def _rect(anchor, size):
    return {"type": "RectTransform", "anchorMin": vec(*anchor), "anchorMax": vec(*anchor),
            "anchoredPosition": [0, 0], "sizeDelta": vec(*size)}


def _stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def _image(color, raycast=True):
    img = {"type": "Image", "color": vec(*color)}
    if not raycast:
        img["raycastTarget"] = False
    return img


def _label(text, size):
    return {"name": "Label", "components": [
        _stretch(),
        {"type": "Text", "text": text, "fontSize": size, "color": [0, 0, 0, 1], "alignment": "middleCenter"}]}


# The puzzle panels draw under the HUD, so the HUD's dialogs always cover them; they sit in the
# strip left of the HUD's look area (x 0.3 and up takes every drag for the camera), between the
# sprint button and the health bar.
PANEL_SORTING_ORDER = -1
PANEL_ANCHOR_Y = 0.66
TILE_ANCHOR_X = (0.08, 0.2)


def tile_gate(gate_path, door, zone, tile_class="PuzzleSolving", tile_angles=(0, 180)):
    """Two rotating tiles that open a door.

    `door` and `zone` are (x0, x1, z0, z1) boxes: the door plug, and the floor area in front of it
    where the player brings the tiles up on screen. Solving both tiles takes the whole gate (door,
    zone and panel) away 1.5 s later. That wait runs on the tile solved last and dies if the tiles
    are hidden meanwhile, leaving the door shut behind two locked tiles; so once up, the tiles
    stay up until the gate goes, however soon the player steps back out of the zone.
    """
    panel = gate_path + "/Panel"
    tiles = panel + "/Tiles"
    tile_objs = []
    for i, angle in enumerate(tile_angles):
        tile_path = "%s/Tile%d" % (tiles, i + 1)
        looks = []
        for j, (look, anchor, colour, shown) in enumerate([
                ("Plain0", (0.25, 0.75), (0.5, 0.5, 0.5, 1), True),
                ("Plain1", (0.75, 0.75), (0.5, 0.5, 0.5, 1), True),
                ("Solved0", (0.25, 0.25), (0.2, 0.6, 0.2, 1), False),
                ("Solved1", (0.75, 0.25), (0.2, 0.6, 0.2, 1), False)]):
            o = {"name": look, "components": [_rect(anchor, (40, 40)), _image(colour, raycast=False)]}
            if not shown:
                o["active"] = False
            looks.append(o)
        tile_objs.append({
            "name": "Tile%d" % (i + 1),
            "transform": {"rotation": vec(0, 0, angle)},
            "components": [
                _rect((TILE_ANCHOR_X[i], PANEL_ANCHOR_Y), (110, 110)),
                _image((0.85, 0.85, 0.85, 1)),
                {"type": "Button", "onClick": [{"target": {"ref": tile_path}, "component": tile_class,
                                                "op": "OnClickRotation"}]},
                {"type": tile_class, "BoxPuzzleCanvas": {"ref": gate_path}},
            ],
            "children": looks,
        })
    x0, x1, z0, z1 = zone
    return {
        "name": gate_path.rsplit("/", 1)[-1],
        "children": [
            tile_wall_panel(door, zone),
            {"name": "Panel",
             "components": [{"type": "Canvas", "sortingOrder": PANEL_SORTING_ORDER}, _stretch()],
             "children": [{"name": "Tiles", "active": False, "components": [_stretch()], "children": tile_objs}]},
            door_plug("Door", *door),
            box_volume("PanelZone", x0, x1, z0, z1, [{"type": "otherRoomHandler", "room2": {"ref": tiles}}]),
        ],
    }


# The tile panel hangs on the wall at hand height, this far along the wall from the door's edge.
TILE_PANEL_HEIGHT = 1.4
TILE_PANEL_BESIDE = 0.55


def tile_wall_panel(door, zone):
    """The gate's panel on the wall beside its door, on the side of the zone where the player
    stands to work the tiles: the thing he walks up to."""
    dx0, dx1, dz0, dz1 = door
    zx0, zx1, zz0, zz1 = zone
    half = 0.15  # half the wall's thickness
    if (dx1 - dx0) < (dz1 - dz0):  # a wall along Z
        wall = (dx0 + dx1) / 2
        side = -1 if (zx0 + zx1) / 2 < wall else 1
        pos = (wall + side * half, TILE_PANEL_HEIGHT, dz0 - TILE_PANEL_BESIDE)
        yaw = 270 if side < 0 else 90
    else:
        wall = (dz0 + dz1) / 2
        side = -1 if (zz0 + zz1) / 2 < wall else 1
        pos = (dx0 - TILE_PANEL_BESIDE, TILE_PANEL_HEIGHT, wall + side * half)
        yaw = 180 if side < 0 else 0
    # The panel's origin is the middle of its back.
    return part("WallPanel", [model("tile_panel")], position=pos, rotation=(0, yaw, 0))


def vault_code_screen(screen_path):
    """The code note (drawn at load) and the four digit wheels, hidden until the code area opens them."""
    panel = screen_path + "/CodePanel"
    wheels = []
    for i in range(4):
        wheel = "%s/TextBox%d" % (panel, i + 1)
        wheels.append({
            "name": "TextBox%d" % (i + 1),
            "components": [
                _rect((0.125 + 0.25 * i, 0.5), (80, 100)),
                _image((0.85, 0.85, 0.85, 1)),
                {"type": "Button", "onClick": [{"target": {"ref": wheel}, "component": "OnClickFunctions",
                                                "op": "OnclickCounter", "arg": {"ref": wheel}}]},
                {"type": "OnClickFunctions", "CodeGenerator": {"ref": panel}},
            ],
            "children": [_label("", 40)],
        })
    return {
        "name": screen_path.rsplit("/", 1)[-1],
        "components": [{"type": "Canvas", "sortingOrder": PANEL_SORTING_ORDER}, _stretch()],
        "children": [
            {"name": "CodeNote",
             # A paper slip with the code on it, on screen for the whole mission.
             "components": [_rect((0.15, 0.82), (200, 60)), _image((0.95, 0.92, 0.75, 0.9), raycast=False),
                            {"type": "RandomNumberGenerated", "RandomNumArray": [0, 0, 0, 0]}],
             "children": [{"name": "Code", "components": [
                 _stretch(),
                 {"type": "Text", "text": "", "fontSize": 32, "color": [0, 0, 0, 1], "alignment": "middleCenter"}]}]},
            {"name": "CodePanel", "active": False,
             "components": [_rect((0.15, PANEL_ANCHOR_Y), (370, 120)), _image((0.1, 0.1, 0.1, 0.8))],
             "children": wheels},
        ],
    }


# --- alarms and props -----------------------------------------------------------------------

def alert_volume(owner, tx, tz, radius=1.0, name="AlertZone"):
    """An AlertPlayer volume under the robber `owner` (its object), centred on the floor point
    (tx, tz): another robber inside it raises the owner's alarm. Every robber counts that has
    under 200 hit points, so a volume over a neighbour's post must hold a tougher one (who raises
    it once he is wounded or alarmed); over an ordinary one it would ring from the start."""
    px, _, pz = owner["transform"]["position"]
    yaw = math.radians(owner["transform"].get("rotation", [0, 0, 0])[1])
    dx, dz = tx - px, tz - pz
    # Into the owner's own axes: right is (cos, -sin), forward (sin, cos) for a yaw about Y.
    lx = dx * math.cos(yaw) - dz * math.sin(yaw)
    lz = dx * math.sin(yaw) + dz * math.cos(yaw)
    owner.setdefault("children", []).append({
        "name": name, "transform": {"position": vec(lx, 0.9, lz)},
        "components": [{"type": "SphereCollider", "radius": r2(radius), "isTrigger": True},
                       {"type": "AlertPlayer"}]})
    return owner


def toughen(robber_obj, hit_points):
    """A robber who takes more than the level's others to go down."""
    for c in robber_obj["components"]:
        if c["type"] == "CharacterDamage":
            c["hitPoints"] = hit_points
    return robber_obj


def gas_canister(name, x, z, damage=150, radius=3.5):
    """A red gas canister on the floor: one shot sets it off, and its blast hurts everyone within
    `radius` m (most at the centre), robbers and the player alike."""
    return {
        "name": name, "layer": PROP_LAYER, "transform": place(x, z),
        "components": [
            {"type": "CapsuleCollider", "radius": 0.22, "height": 1.0, "center": [0, 0.5, 0]},
            {"type": "ExplosiveProp", "hitPoints": 10, "explosionRadius": r2(radius),
             "explosionDamage": r2(damage), "explosionSound": {"sound": "Explosion"}},
            model("gas_canister"),
        ],
    }


def glass_pane(name, x0, x1, z0, z1, y0=0.0, y1=2.4):
    """A glass screen: it stops shots and sight until one shot breaks it away."""
    obj = box_volume(name, x0, x1, z0, z1,
                     [{"type": "BreakableProp", "hitPoints": 10, "breakSound": {"sound": "PropBreak"}}],
                     y0=y0, y1=y1, trigger=False, layer=PROP_LAYER)
    size = obj["components"][0]["size"]
    obj["components"].append(shape(size, "Glass", shadows=False))
    return obj


def hanging_lamp(name, x, z, y=2.6, landing_damage=60):
    """A lamp hung over a post: a shot brings it down, and it hurts whoever it lands on."""
    return {
        "name": name, "layer": FALLING_PROP_LAYER, "transform": {"position": vec(x, y, z)},
        "components": [
            {"type": "BoxCollider", "size": [0.5, 0.2, 0.5]},
            {"type": "FallingProp", "mass": 4, "landingDamage": r2(landing_damage), "landingRadius": 0.6},
        ],
        # The pendant's foot is the collider's, so the lamp lands on the floor rather than in
        # it; its rod runs up into the ceiling. It lights what it hangs over, and falls lit.
        "children": [part("Look", [model("pendant_lamp")], position=(0, PENDANT_HEIGHT - 0.1, 0), children=[
            part("Glow", [light("point", (1.0, 0.85, 0.65, 1), 1.2, 5.0)], position=(0, 0.05 - PENDANT_HEIGHT, 0))])],
    }


PENDANT_HEIGHT = 0.8
