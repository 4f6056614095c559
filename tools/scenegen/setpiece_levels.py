"""The missions with their own set pieces: 0 (intro and neck-grab takedown), 1 (search light and
locker), 14 (door breach against the clock), 16 (alarm finale) and 17 (stages).

Each builder returns (level object, HUD children it needs, links the mission controller holds).
"""

import math

from scenegen import layout, levels_parts
from scenegen.levels_parts import (Profile, alert_volume, box_volume, clear_width, door_leaves, door_plug,
                                   gas_canister, glass_pane, hostage_model, light, model, part, place, robber_model,
                                   shape, start_point, toughen, vec, yaw_towards)
from scenegen.skeleton import GAME_HANDLER, SOUND_HANDLER, UI_HANDLER, FADE_TEMPLATE, tap_image, label, rect

# The set-piece robbers walk on three footstep sounds.
SETPIECE_STEPS = ("NpcStep1", "NpcStep2", "NpcStep3")


def robber(path, x, z, yaw, profile, faction=2):
    """One armed robber holding his post at `path`."""
    return levels_parts.robber(path, x, z, yaw, profile, faction=faction, footsteps=SETPIECE_STEPS)

# The stealth missions' robbers: one faction, so no robber ever fires at another (any robber's
# shot is the detection that fails the mission).
STEALTH_FACTION = 2


def lv(n, *names):
    return "/".join(("Levels/Level%d" % n,) + names)


def figure(name, x, z, yaw=0.0, active=True):
    """A robber in a cut scene: solid, drawn like the others, never one that could count as a kill."""
    obj = {"name": name, "transform": place(x, z, yaw),
           "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
                          robber_model(name)]}
    if not active:
        obj["active"] = False
    return obj


def hostage_with_animator(name, x, z, yaw, active=True):
    """A hostage the player must not shoot; its animator's bool "flag" frees it."""
    obj = {
        "name": name, "layer": 26, "tag": "Hostage", "transform": place(x, z, yaw),
        "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
            {"type": "Animator", "controller": "Hostage"},
            {"type": "Animation", "playAutomatically": False, "clips": [{"clip": "Headshot_3"}]},
            {"type": "hostageDamage", "gameHandlerScript": GAME_HANDLER},
            hostage_model(name),
        ],
    }
    if not active:
        obj["active"] = False
    return obj


def cut_scene(name, clip, components, children=None, extra_clips=(), active=False):
    obj = {"name": name, "components": [
        {"type": "Animation", "clip": {"clip": clip},
         "clips": [{"clip": clip}] + [{"clip": c} for c in extra_clips]}] + components}
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def one_shot_sound(name, sound, x=0.0, z=0.0, y=1.5):
    """An object whose sound plays when it appears."""
    return {"name": name, "active": False, "transform": {"position": vec(x, y, z)},
            "components": [{"type": "AudioSource", "clip": {"sound": sound}, "playOnAwake": True,
                            "spatialBlend": 0}]}


# --- looks of the set pieces -------------------------------------------------------------------

def queue_rope_look(length, above_floor):
    """Two chrome stanchions and the rope slung between them, on the floor under the owner."""
    y = -above_floor
    posts = []
    for i, x in enumerate((-length / 2 + 0.05, length / 2 - 0.05)):
        posts.append(part("Post%d" % (i + 1), [shape((0.05, 0.95, 0.05), "Chrome", center=(0, 0.475, 0))],
                          position=(x, y, 0), children=[
                              part("Foot", [shape((0.3, 0.03, 0.3), "Chrome", center=(0, 0.015, 0))])]))
    rope = part("Rope", [shape((length - 0.1, 0.04, 0.04), "Fabric", color=(0.75, 0.12, 0.12, 1))],
                position=(0, y + 0.85, 0))
    return part("Look", [], children=posts + [rope])


def till_look(above_floor):
    """A till knocked off the counter: its drawer hanging open with the notes left in it."""
    y = -above_floor
    return part("Look", [], position=(0, y, 0), rotation=(0, 20, 0), children=[
        part("Body", [shape((0.45, 0.22, 0.45), "BlackPlastic", center=(0, 0.11, 0))]),
        part("Display", [shape((0.3, 0.16, 0.03), "Screen", center=(0, 0.32, -0.1))], rotation=(-20, 0, 0)),
        part("Drawer", [shape((0.4, 0.08, 0.35), "BlackPlastic", center=(0, 0.04, 0.35))]),
        part("Notes", [shape((0.34, 0.03, 0.28), "Cash", center=(0, 0.09, 0.35))]),
    ])


def rubble_look(w, h, d):
    """Chunks of the blown-in front wall, heaped inside a box w x h x d centred on the owner."""
    chunks = [
        ((-0.45, -0.1), (0.7, 0.5, 0.55), (8, 25, 4), "Concrete"),
        ((0.35, 0.2), (0.6, 0.4, 0.5), (-6, -30, 10), "Concrete"),
        ((0.0, -0.25), (0.5, 0.3, 0.4), (14, 60, -8), "Plaster"),
        ((0.6, -0.3), (0.35, 0.25, 0.3), (0, 15, 20), "Brick"),
        ((-0.2, 0.3), (0.45, 0.2, 0.35), (-12, 40, 6), "Plaster"),
    ]
    parts = []
    for i, ((x, z), size, rot, material) in enumerate(chunks):
        parts.append(part("Chunk%d" % (i + 1), [shape(size, material)],
                          position=(x * w / 1.6, size[1] / 2 - h / 2, z * d), rotation=rot))
    return part("Look", [], children=parts)


# --- level 0 ----------------------------------------------------------------------------------

STEALTH0 = Profile(hit_points=100, damage=20, attack_range=8, listen_range=1.0, shoot_range=8, gun_range=30)


def level0():
    n = 0
    robber_x, robber_z = 6.0, 11.5
    gangster = {"name": "Gangster", "active": False, "children": [
        # He watches the teller hall's doorway, his back to the street: the agent comes from behind.
        robber(lv(n, "Gangster", "Robber"), robber_x, robber_z, 0, STEALTH0, faction=STEALTH_FACTION),
    ]}
    children = [
        start_point(0.0, -10.0, 0),
        # The intro: the entrance blown open, then the agent's walk into the lobby. The skip
        # takes the whole of it away; the blast's own end takes only the blast.
        {"name": "Intro", "children": [
            cut_scene("BlastScene", "IntroBlast", [
                {"type": "doorExplodeParticles",
                 "doorExplode": {"ref": lv(n, "Intro", "BlastScene", "Blast")},
                 "secondSceneAnim": {"ref": lv(n, "Intro", "WalkIn")},
                 "bank": {"ref": lv(n, "BankSet")},
                 "cutSceneParent": {"ref": lv(n, "Intro", "BlastScene")},
                 "soundHandler": SOUND_HANDLER,
                 "fakeWall": {"ref": lv(n, "FakeWall")}},
            ], children=[one_shot_sound("Blast", "DoorBlast", 0.0, 0.0)], active=True),
            {"name": "WalkIn", "active": False, "transform": place(0.0, -6.0),
             "components": [
                 {"type": "Animation", "clip": {"clip": "IntroWalkIn"},
                  "clips": [{"clip": "IntroWalkIn"}, {"clip": "sneaking"}]},
                 {"type": "PathMover", "path": "IntroWalkIn", "moveOnStart": False, "faceAlongPath": True},
                 {"type": "endAnimation", "criminal": {"ref": lv(n, "Gangster")},
                  "levelLoadFadeObj": {"template": FADE_TEMPLATE},
                  "player": {"ref": "Player"}, "uiHandlerScript": UI_HANDLER},
             ]},
        ]},
        # The lobby as the robbers left it: hidden until the blast clears.
        {"name": "BankSet", "active": False, "children": [
            {"name": "Rope1", "transform": {"position": [-3, 0.5, 6]},
             "components": [{"type": "BoxCollider", "size": [2.0, 1.0, 0.1]}], "children": [queue_rope_look(2.0, 0.5)]},
            {"name": "Rope2", "transform": {"position": [3, 0.5, 6]},
             "components": [{"type": "BoxCollider", "size": [2.0, 1.0, 0.1]}], "children": [queue_rope_look(2.0, 0.5)]},
            {"name": "Till", "transform": {"position": [-9, 0.3, 3]},
             "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}], "children": [till_look(0.3)]},
        ]},
        # Debris of the blown entrance, against the front wall beside the doorway.
        {"name": "FakeWall", "active": False, "transform": {"position": [3.6, 0.3, 0.9]},
         "components": [{"type": "BoxCollider", "size": [1.6, 0.6, 1.0]}], "children": [rubble_look(1.6, 0.6, 1.0)]},
        gangster,
        box_volume("TakedownSpot", robber_x - 1.0, robber_x + 1.0, robber_z - 2.8, robber_z - 1.2, [
            {"type": "neckGrabHandler", "neckImage": {"ref": "HUD/NeckGrabImage"},
             "cutScene": {"ref": lv(n, "Takedown")},
             "criminal": {"ref": lv(n, "Gangster", "Robber")},
             "gameHandlerScript": GAME_HANDLER, "soundHandler": SOUND_HANDLER}]),
        cut_scene("Takedown", "NeckGrabTakedown", [
            {"type": "levelCompleteCaller", "gameHandlerScript": GAME_HANDLER}]),
    ]
    hud = [tap_image("NeckGrabImage", (0.5, 0.45), (0.9, 0.2, 0.2, 0.8), "TAKE DOWN",
                     lv(n, "TakedownSpot"), "neckGrabHandler", "clickNeckGrabImage")]
    links = {"cutScene": lv(n, "Intro"), "gangster": lv(n, "Gangster"), "bank": lv(n, "BankSet")}
    return {"name": "Level0", "active": False, "children": children}, hud, links


# --- level 1 ----------------------------------------------------------------------------------

# The documents' locker is wider than the row it stands in; the row's lockers match it, set
# into the archive's back wall (only the front half of each cabinet shows).
LOCKER_WIDTH = 0.8
LOCKER_MODEL_WIDTH = 0.6
LOCKER_DOOR_MODEL_WIDTH = 0.58
LOCKER_DEPTH = 0.25
LOCKER_MODEL_DEPTH = 0.5


def locker_door_look(width, name="Look", at=(0, 0, 0)):
    """A locker door closed on a -Z-facing locker, hinged at `at` (its east edge) and spanning
    west: the model turned round, so its handle is on the front, away from the hinge."""
    return part(name, [model("locker_door")], position=(at[0] - 0.01, at[1] + 0.02, at[2] - 0.016),
                rotation=(0, 180, 0), scale=((width - 0.02) / LOCKER_DOOR_MODEL_WIDTH, 1, 1))


def locker_row_look(width, each_side):
    """The documents' locker's body and `each_side` closed lockers either side of it, their
    fronts on the owner's origin plane (facing -Z), their backs in the wall behind."""
    scale = (width / LOCKER_MODEL_WIDTH, 1, LOCKER_DEPTH / LOCKER_MODEL_DEPTH)
    parts = []
    for i in range(-each_side, each_side + 1):
        x = i * width
        k = i + each_side + 1
        parts.append(part("Body%d" % k, [model("locker_body")], position=(x, 0, LOCKER_DEPTH / 2),
                          rotation=(0, 180, 0), scale=scale))
        if i != 0:
            parts.append(locker_door_look(width, "Door%d" % k, (x + width / 2, 0, 0)))
    return part("Look", [], children=parts)


def briefcase_look(at):
    """A leather briefcase with brass clasps, held up at `at` from the owner."""
    return part("Look", [shape((0.45, 0.32, 0.1), "Leather")], position=at, children=[
        part("Clasp1", [shape((0.04, 0.03, 0.012), "Brass", shadows=False)], position=(-0.12, 0.12, -0.055)),
        part("Clasp2", [shape((0.04, 0.03, 0.012), "Brass", shadows=False)], position=(0.12, 0.12, -0.055)),
        part("Handle", [shape((0.14, 0.025, 0.03), "BlackPlastic")], position=(0, 0.175, 0)),
    ])


# The search light's stand, (x, z), and the point on the shutter its beam is turned on.
SEARCH_LIGHT = (-19.2, 25.9)
SEARCH_LIGHT_AIM = (-15.6, 32.0)
SEARCH_LIGHT_PIVOT = 1.9  # the head's pivot over the stand's foot
SEARCH_LIGHT_TILT = 20.0  # degrees the head looks down
SEARCH_LIGHT_LENS = 0.185  # from the pivot out along the head's axis to the lens
SEARCH_LIGHT_LENS_DIAMETER = 0.37
# The lens in the stand's own axes.
SEARCH_LIGHT_HEAD = (0.0, SEARCH_LIGHT_PIVOT - SEARCH_LIGHT_LENS * math.sin(math.radians(SEARCH_LIGHT_TILT)),
                     SEARCH_LIGHT_LENS * math.cos(math.radians(SEARCH_LIGHT_TILT)))


def search_light_yaw():
    return yaw_towards(SEARCH_LIGHT[0], SEARCH_LIGHT[1], SEARCH_LIGHT_AIM[0], SEARCH_LIGHT_AIM[1])


def search_light_beam(shutter):
    """The search light's beam and glowing lens, hung under `shutter` so they go out with it."""
    yaw = search_light_yaw()
    sx, sy, sz = shutter["transform"]["position"]
    hx, hy, hz = SEARCH_LIGHT_HEAD
    a = math.radians(yaw)
    lens = (SEARCH_LIGHT[0] + hx * math.cos(a) + hz * math.sin(a), hy,
            SEARCH_LIGHT[1] - hx * math.sin(a) + hz * math.cos(a))
    beam = part("SearchBeam", [light("spot", (1.0, 0.96, 0.86, 1), 6.0, 20.0, spot_angle=40, shadows=True)],
                position=(lens[0] - sx, lens[1] - sy, lens[2] - sz), rotation=(SEARCH_LIGHT_TILT, yaw, 0),
                children=[part("Lens", [shape((SEARCH_LIGHT_LENS_DIAMETER,) * 3, "LampGlow", mesh="sphere",
                                             shadows=False)], scale=(1, 1, 0.1))])
    shutter["children"].append(beam)
    return shutter

STEALTH1 = Profile(hit_points=100, damage=20, attack_range=10, listen_range=3.0, shoot_range=10, gun_range=30)


def level1():
    n = 1
    watch = [
        ("Lookout1", -17.5, 27.0, 180),
        ("Lookout2", -24.0, 30.0, 90),
        ("Lookout3", -24.0, 34.0, 90),
        ("Lookout4", -17.5, 35.5, 0),
    ]
    watch_children = [robber(lv(n, "Watch", name), x, z, yaw, STEALTH1, faction=STEALTH_FACTION)
                      for name, x, z, yaw in watch]
    locker_x, locker_z = -20.0, 39.2
    children = [
        start_point(-13.5, 1.5, 0),
        # The security room's light switch: standing here offers the search-light button.
        box_volume("LightSwitch", -19.5, -16.0, 15.0, 19.0, [
            {"type": "SearchLightOn", "SearchLightButton": {"ref": "HUD/SearchLightButton"},
             "Timer": {"ref": "HUD/SearchLightTimer"},
             "DummyBloackage": {"ref": lv(n, "Shutter")}}]),
        # The archive's shutter is down until the lights go out; the search light is on until
        # then too, so its beam and lens hang under the shutter and go with it.
        search_light_beam(door_plug("Shutter", -15.2, -14.8, 31.0, 33.0, shutter=True)),
        {"name": "LightsOut", "active": False, "children": [
            {"name": "SwitchPanel", "transform": {"position": [-19.0, 1.4, 15.2]},
             "components": [{"type": "AudioSource", "clip": {"sound": "SearchLightSwitch"},
                             "playOnAwake": True, "spatialBlend": 0}]}]},
        {"name": "Watch", "children": watch_children},
        box_volume("LockerSpot", locker_x - 1.5, locker_x + 1.5, locker_z - 2.6, locker_z - 0.5, [
            {"type": "LockerHandler", "lockerImage": {"ref": "HUD/LockerImage"},
             "cutScene": {"ref": lv(n, "Locker", "Opening")},
             "criminal": {"ref": lv(n, "LockerGuard")},
             "hostage": {"ref": lv(n, "LockerHostage")},
             "gameHandlerScript": GAME_HANDLER, "soundHandler": SOUND_HANDLER}]),
        # The clerk held at the locker and the robber over him; both leave the picture at the
        # takedown.
        figure("LockerGuard", -16.5, 38.6, 270),
        hostage_with_animator("LockerHostage", -17.5, 39.2, 90),
        {"name": "Locker", "transform": place(locker_x, locker_z + 0.4), "children": [
            # Hinged at its east edge (the panel where it always was), so the opening clip swings
            # it out into the room, not into the wall.
            {"name": "SafeDoor", "transform": {"position": [LOCKER_WIDTH / 2, 0, 0]},
             "components": [{"type": "Animation", "playAutomatically": False, "clips": [{"clip": "lockerOpener"}]}],
             "children": [{"name": "Panel", "transform": {"position": [-LOCKER_WIDTH / 2, 0.6, 0]},
                           "components": [{"type": "BoxCollider", "size": [0.8, 1.2, 0.05]}],
                           "children": [locker_door_look(LOCKER_WIDTH, at=(LOCKER_WIDTH / 2, -0.6, 0))]}]},
            {"name": "Keys", "transform": {"position": [0, 0.9, -0.3]}, "children": [
                # Left in the lock, by the handle.
                part("Look", [], position=(-0.25, 0.12, 0.255), children=[
                    part("Ring", [shape((0.04, 0.04, 0.008), "Brass", shadows=False)]),
                    part("Key", [shape((0.014, 0.07, 0.004), "Brass", shadows=False)], position=(0, -0.05, 0))])]},
            cut_scene("Opening", "LockerScene", [
                {"type": "openLockerDoor", "safe": {"ref": lv(n, "Locker", "SafeDoor")},
                 "keys": {"ref": lv(n, "Locker", "Keys")},
                 "BriefCaseInHand": {"ref": lv(n, "Locker", "Opening", "BriefCase")}},
                {"type": "levelCompleteCaller", "gameHandlerScript": GAME_HANDLER},
            ], children=[{"name": "BriefCase", "active": False, "children": [briefcase_look((0, 0.55, -0.45))]}],
                extra_clips=("pickKey",)),
            locker_row_look(LOCKER_WIDTH, 2),
        ]},
        # The stand of the search light in the archive's south-east corner, turned on the
        # shutter the agent comes through (its lamp is under the shutter).
        part("SearchLightStand", [model("search_light", [("LampGlow", "Glass")])],
             position=(SEARCH_LIGHT[0], 0, SEARCH_LIGHT[1]), rotation=(0, search_light_yaw(), 0)),
        # The security room's switchboard by its door: the light switch's spot.
        part("SwitchBox", [model("circuit_box")], position=(-15.15, 1.4, 15.2), rotation=(0, 270, 0), children=[
            part("Lamp", [shape((0.05, 0.05, 0.02), "Screen", color=(0.3, 1.0, 0.3, 1), shadows=False)],
                 position=(0, 0.32, 0.21))]),
    ]
    hud = [
        tap_image("LockerImage", (0.5, 0.45), (0.2, 0.9, 0.2, 0.8), "OPEN",
                  lv(n, "LockerSpot"), "LockerHandler", "clickNeckGrabImage"),
        # The switch's tap puts the lights out and takes away only the button's image: its
        # caption is drawn in the sprite, not in a label that would stay behind.
        tap_image("SearchLightButton", (0.5, 0.55), (1, 0.8, 0.2, 1), "LIGHTS",
                  lv(n, "LightSwitch"), "SearchLightOn", "ButtonClickSearchLight", sprite="LightsButton"),
        # Under the kill counter, not over it.
        {"name": "SearchLightTimer", "active": False, "components": [rect((0.5, 0.74), (220, 60)),
                                                                      {"type": "Image", "color": [0, 0, 0, 0.5]}],
         "children": [label("LIGHTS OUT", 24, (0.2, 1, 0.2, 1))]},
    ]
    links = {"CriminalsLevel2": lv(n, "Watch"), "CutsceneSwitch": lv(n, "LightsOut")}
    return {"name": "Level1", "active": False, "children": children}, hud, links


# --- level 14 ---------------------------------------------------------------------------------

def circuit_tag():
    return shape((0.02, 0.09, 0.09), "AlarmRed", color=(1.0, 0.3, 0.25, 1), shadows=False)

RESCUE = Profile(hit_points=100, damage=4, attack_range=12, listen_range=6, shoot_range=10, gun_range=30)


def level14():
    n = 14
    children = [
        start_point(8.5, 2.5, 90),
        robber(lv(n, "Robber1"), 13.5, 25.0, 180, RESCUE),
        robber(lv(n, "Robber2"), 13.5, 31.0, 180, RESCUE),
        # The door's circuit box beside Office2: entering shows which circuit to cut.
        box_volume("CircuitSpot", 12.4, 14.6, 14.5, 17.0, [
            {"type": "DoorHighJack",
             "DoorCircuit": {"ref": lv(n, "DoorPanel", "Circuits", "CircuitA")},
             "DoorCircuit2": {"ref": lv(n, "DoorPanel", "Circuits", "CircuitB")},
             "Timer": {"ref": lv(n, "DoorPanel", "Countdown")},
             "Sparks": {"ref": lv(n, "DoorPanel", "Sparks")},
             "OnceEntered": True}]),
        # On the corridor face of Office2's wall (x 14.85), drawn in the panel's own axes (the
        # corridor is -X of it).
        {"name": "DoorPanel", "transform": {"position": [14.8, 1.4, 16.0]}, "children": [
            {"name": "Countdown", "children": [
                part("Look", [shape((0.03, 0.1, 0.28), "Screen", color=(1.0, 0.35, 0.3, 1), shadows=False)],
                     position=(0.035, 0.52, 0))]},
            # The panel sparks until someone comes up to it.
            {"name": "Sparks", "children": [
                part("Look", [shape((0.06, 0.06, 0.06), "LampGlow", color=(0.6, 0.8, 1.0, 1), mesh="sphere",
                                    shadows=False),
                              light("point", (0.6, 0.8, 1.0, 1), 1.5, 2.5)], position=(-0.17, -0.25, 0.15))]},
            {"name": "Circuits", "children": [
                # The circuit to cut, marked on the panel by a spinning red tag.
                {"name": "CircuitA", "active": False, "transform": {"position": [-0.2, 0.08, -0.13]},
                 "components": [{"type": "rotation", "speed": 90}, circuit_tag()]},
                {"name": "CircuitB", "active": False, "transform": {"position": [-0.2, 0.08, 0.13]},
                 "components": [{"type": "rotation", "speed": 90}, circuit_tag()]}]},
            part("Look", [model("circuit_box")], position=(0.05, 0, 0), rotation=(0, 270, 0))]},
        # The breach: offered in front of Office2's door once both corridor robbers are down.
        box_volume("BreachSpot", 12.4, 14.6, 17.8, 20.2, [
            {"type": "doorOpen", "door": {"ref": lv(n, "Hinge")},
             "neckImage": {"ref": "HUD/BreachImage"},
             "cutScene": {"ref": lv(n, "Breach")},
             "criminal": {"ref": lv(n, "HostageTaker")},
             "hostages": {"ref": lv(n, "Hostages")},
             "uiHandlerScript": UI_HANDLER, "gameHandlerScript": GAME_HANDLER,
             "soundHandler": SOUND_HANDLER, "player": {"ref": "Player"}}]),
        # Office2's door, hinged at its south post; the kick swings it into the office. One leaf
        # as wide as the doorway's clear gap, so all of it swings with the hinge.
        {"name": "Hinge", "transform": {"position": [15.0, 0, 18.0]},
         "components": [{"type": "Animation", "playAutomatically": False, "clips": [{"clip": "doorOpenAnim"}]}],
         "children": [{"name": "Door", "layer": 10, "transform": {"position": [0, 1.1, 1.0]},
                       "components": [{"type": "BoxCollider", "size": [0.12, 2.2, 2.0]}],
                       "children": [part("Look", [], position=(0, -1.1, 0), rotation=(0, 270, 0),
                                         children=door_leaves(clear_width(2.0), leaves=1))]}]},
    ]
    taker = robber(lv(n, "HostageTaker"), 20.0, 21.5, 270, RESCUE)
    taker["active"] = False
    children.append(taker)
    children.append({"name": "Hostages", "active": False, "children": [
        hostage_with_animator("Hostage", 20.9, 22.6, 270)]})
    children.append(cut_scene("Breach", "BreachScene", [
        {"type": "kickDoor", "dooor": {"ref": lv(n, "Hinge")}},
        {"type": "animEnder", "cutScene": {"ref": lv(n, "Breach")}, "uiHandlerScript": UI_HANDLER,
         "gameHandlerScript": GAME_HANDLER, "player": {"ref": "Player/CameraRig"},
         "soundHandler": SOUND_HANDLER, "player2": {"ref": "Player"}}]))
    hud = [tap_image("BreachImage", (0.5, 0.45), (0.9, 0.6, 0.1, 0.8), "BREACH",
                     lv(n, "BreachSpot"), "doorOpen", "clickNeckGrabImage")]
    links = {"hostage": lv(n, "Hostages", "Hostage"), "criminal": lv(n, "HostageTaker")}
    return {"name": "Level14", "active": False, "children": children}, hud, links


# --- level 16 ---------------------------------------------------------------------------------

def alarm_cover_look(w, h):
    """The alarm box's cover on its hinge (the owner's origin), spanning west: a red frame round
    a glass window, so the box still reads red through it."""
    bar = 0.035
    return part("Look", [], position=(-w / 2, 0, 0), children=[
        part("Glass", [shape((w - 2 * bar, h - 2 * bar, 0.006), "Glass", shadows=False)]),
        part("Top", [shape((w, bar, 0.014), "AlarmRed")], position=(0, (h - bar) / 2, 0)),
        part("Bottom", [shape((w, bar, 0.014), "AlarmRed")], position=(0, -(h - bar) / 2, 0)),
        part("West", [shape((bar, h - 2 * bar, 0.014), "AlarmRed")], position=(-(w - bar) / 2, 0, 0)),
        part("East", [shape((bar, h - 2 * bar, 0.014), "AlarmRed")], position=((w - bar) / 2, 0, 0)),
    ])


def alarm_led(colour):
    return shape((0.04, 0.04, 0.04), "Screen", color=colour, mesh="sphere", shadows=False)


# The alarm's beacons on the walls of the hall and the lobby: (x, z) on the wall's face and the
# yaw that faces the room. Their lamps light up and turn only while the alarm rings.
BEACONS = [(-6.5, 29.85, 180), (6.5, 29.85, 180), (0.0, 14.15, 0), (-11.85, 10.0, 90), (11.85, 10.0, 270)]
BEACON_HEIGHT = 2.5
BEACON_OUT = 0.2  # from the wall to the beacon's middle
BEACON_LAMP = 0.15  # the lamp's height over the beacon's foot


def beacons():
    out = []
    for i, (x, z, yaw) in enumerate(BEACONS):
        out.append(part("Beacon%d" % (i + 1), [], position=(x, BEACON_HEIGHT, z), rotation=(0, yaw, 0), children=[
            part("Bracket", [shape((0.16, 0.04, BEACON_OUT + 0.12), "BlackPlastic",
                                   center=(0, -0.02, (BEACON_OUT + 0.12) / 2))]),
            part("Beacon", [model("alarm_beacon")], position=(0, 0, BEACON_OUT))]))
    return out


def beacon_lights():
    """A red beam turning in each beacon, under the alarm's cut scene: it appears with the bell."""
    out = []
    for i, (x, z, yaw) in enumerate(BEACONS):
        a = math.radians(yaw)
        out.append(part("BeaconLamp%d" % (i + 1), [
            {"type": "Animation", "clip": {"clip": "AlarmBeaconSpin"}, "clips": [{"clip": "AlarmBeaconSpin"}]}],
            position=(x + BEACON_OUT * math.sin(a), BEACON_HEIGHT + BEACON_LAMP, z + BEACON_OUT * math.cos(a)),
            children=[part("Beam", [light("spot", (1.0, 0.1, 0.05, 1), 4.0, 14.0, spot_angle=30)],
                           rotation=(12, 0, 0))]))
    return out

FINALE = Profile(hit_points=100, damage=5, attack_range=14, listen_range=5, shoot_range=12, gun_range=35)

# Eleven robbers in the teller hall, placed where neither doorway lets the lobby see them.
FINALE_POSTS = [(-3.0, 17.0), (0.0, 17.5), (3.0, 17.0), (-2.0, 20.0), (2.0, 20.0), (-4.0, 25.0),
                (4.0, 25.0), (0.0, 27.5), (-10.0, 16.5), (10.0, 16.5), (-10.0, 28.0)]


# The gang's boss stands at the back, by the vault passage, between his two men (robbers 6, 7):
# he takes more than one round, and when he is hit or alarmed both of them are too.
FINALE_BOSS = 8
FINALE_BOSS_GUARDS = (6, 7)
FINALE_BOSS_HIT_POINTS = 200


def level16():
    n = 16
    children = [start_point(0.0, 2.0, 0)]
    for i, (x, z) in enumerate(FINALE_POSTS):
        children.append(robber(lv(n, "Robber%d" % (i + 1)), x, z, 180, FINALE))
    boss_x, boss_z = FINALE_POSTS[FINALE_BOSS - 1]
    toughen(children[FINALE_BOSS], FINALE_BOSS_HIT_POINTS)
    for g in FINALE_BOSS_GUARDS:
        alert_volume(children[g], boss_x, boss_z)
    children += [
        # Gas canisters at the sides of the front line and of the boss's men: a shot at one
        # takes out who stands beside it. The vault passage behind the boss is glassed in.
        gas_canister("GasCanister1", -4.1, 17.6),
        gas_canister("GasCanister2", 4.3, 25.9),
        glass_pane("PassageGlass", -3.0, 3.0, 29.95, 30.05, y1=2.6),
        # The alarm box on the hall's back wall, east of the vault passage.
        box_volume("AlarmBox", 7.0, 9.0, 27.6, 29.6, [
            {"type": "alarmHandler", "AlarmImage": {"ref": "HUD/AlarmImage"},
             "cutScene": {"ref": lv(n, "AlarmCut")}, "uiHandlerScript": UI_HANDLER,
             "gameHandlerScript": GAME_HANDLER, "soundHandler": SOUND_HANDLER}]),
        # The box hangs on the wall (face z 29.85) with its front on the panel's origin; its glass
        # cover is hinged at the east edge, so the opening clip swings it out into the hall.
        {"name": "AlarmPanel", "transform": {"position": [8.0, 1.4, 29.7]}, "children": [
            {"name": "Door", "transform": {"position": [0.2, 0, -0.012]},
             "components": [{"type": "Animation", "playAutomatically": False, "clips": [{"clip": "alarmdoorOpen"}]}],
             "children": [alarm_cover_look(0.4, 0.5)]},
            {"name": "BoxIdle", "children": [part("Look", [alarm_led((0.3, 1.0, 0.35, 1))], position=(0, 0.31, 0.13))]},
            {"name": "BoxRinging", "active": False, "children": [
                part("Look", [alarm_led((1.0, 0.2, 0.15, 1))], position=(0, 0.31, 0.13)),
                part("Glow", [light("point", (1.0, 0.15, 0.1, 1), 2.5, 4.0)], position=(0, 0.1, -0.3))]},
            part("Look", [model("alarm_box")], position=(0, 0, 0.15), rotation=(0, 180, 0))]},
        {"name": "Smoke", "children": [
            {"name": "Hall", "active": False, "transform": {"position": [0, 0, 22]}},
            {"name": "Lobby", "active": False, "transform": {"position": [0, 0, 7]}}]},
        cut_scene("AlarmCut", "AlarmScene", [
            {"type": "alarmAnimationHandler", "alarmDoor": {"ref": lv(n, "AlarmPanel", "Door")},
             "gameHandlerScript": GAME_HANDLER,
             "cam1": {"ref": lv(n, "AlarmCut", "WideCam")}, "cam2": {"ref": lv(n, "AlarmCut", "BoxCam")},
             "alarmBox1": {"ref": lv(n, "AlarmPanel", "BoxIdle")},
             "alarmBox2": {"ref": lv(n, "AlarmPanel", "BoxRinging")}},
            {"type": "smokeHandler", "smoke1": {"ref": lv(n, "Smoke", "Hall")},
             "smoke2": {"ref": lv(n, "Smoke", "Lobby")}}],
            children=[
                {"name": "WideCam", "transform": {"position": [2, 2.5, 24], "rotation": [15, 45, 0]},
                 "components": [{"type": "Camera"}]},
                {"name": "BoxCam", "active": False, "transform": {"position": [8, 1.5, 27.5]},
                 "components": [{"type": "Camera"}]}] + beacon_lights()),
        {"name": "AlarmBeacons", "children": beacons()},
    ]
    hud = [tap_image("AlarmImage", (0.5, 0.55), (1, 0.8, 0.2, 1), "ALARM",
                     lv(n, "AlarmBox"), "alarmHandler", "clickAlarmImage")]
    return {"name": "Level16", "active": False, "children": children}, hud, {}


# --- level 17 ---------------------------------------------------------------------------------

STAGES = Profile(hit_points=100, damage=5, attack_range=14, listen_range=8, shoot_range=12, gun_range=35)

# (spawn x, z, yaw), robbers (x, z, yaw)
STAGE_PLAN = [
    ((0.0, -9.0, 0), [(-9.0, 12.0, 135), (9.0, 12.0, 225), (-9.0, 3.0, 90)]),
    ((13.5, 2.0, 0), [(20.0, 3.0, 270), (18.0, 16.0, 270), (20.0, 36.0, 270)]),
    ((-13.5, 2.0, 0), [(-20.0, 12.5, 90), (-24.0, 22.0, 90), (-17.5, 37.0, 90)]),
]
STAGE_COUNTS = [len(r) for _, r in STAGE_PLAN]


def level17():
    n = 17
    stages = []
    for s, ((sx, sz, syaw), posts) in enumerate(STAGE_PLAN):
        kids = [{"name": "Spawn", "transform": place(sx, sz, syaw, y=0.02)}]
        for i, (x, z, yaw) in enumerate(posts):
            kids.append(robber(lv(n, "Stages", "Stage%d" % s, "Robber%d" % (i + 1)), x, z, yaw, STAGES))
        stages.append({"name": "Stage%d" % s, "active": False, "children": kids})
    sx, sz, syaw = STAGE_PLAN[0][0]
    go = lv(n, "StageStart")
    children = [
        start_point(sx, sz, syaw),
        {"name": "Stages", "active": False, "children": stages},
        # Nothing in the mission controller starts the stages: the agent's own "go" does, and
        # the prompt then takes itself away. Like the puzzle panels it draws under the HUD, so
        # the loading screen and every dialog cover it, in their strip left of the look area,
        # above RUN.
        {"name": "StageStart", "components": [{"type": "Canvas", "sortingOrder": levels_parts.PANEL_SORTING_ORDER},
                                              {"type": "RectTransform"}, {"type": "characterAnim"}],
         "children": [{"name": "Go", "components": [
             rect((0.15, levels_parts.PANEL_ANCHOR_Y), (200, 120)), {"type": "Image", "color": [0.2, 0.8, 0.2, 1]},
             {"type": "Button", "desktopAction": "submit", "onClick": [
                 {"target": {"ref": "GameManager"}, "component": "GameHandler", "op": "setSpecialLevel"},
                 {"target": {"ref": go}, "component": "characterAnim", "op": "stopAnim"}]}],
             "children": [label("GO", 40)]}]},
    ]
    return ({"name": "Level17", "active": False, "children": children}, [],
            {"specialLevel": lv(n, "Stages")})


BUILDERS = {0: level0, 1: level1, 14: level14, 16: level16, 17: level17}


# --- checks -----------------------------------------------------------------------------------

def _segments_cross(ax, az, bx, bz, cx, cz, dx, dz):
    def orient(px, pz, qx, qz, rx, rz):
        v = (qx - px) * (rz - pz) - (qz - pz) * (rx - px)
        return 0 if abs(v) < 1e-9 else (1 if v > 0 else -1)
    o1, o2 = orient(ax, az, bx, bz, cx, cz), orient(ax, az, bx, bz, dx, dz)
    o3, o4 = orient(cx, cz, dx, dz, ax, az), orient(cx, cz, dx, dz, bx, bz)
    return o1 != o2 and o3 != o4


def wall_between(ax, az, bx, bz):
    """True when a solid wall stands on the straight line between two floor points."""
    for axis, at, lo, hi in layout.wall_segments():
        if axis == "z":
            seg = (lo, at, hi, at)
        else:
            seg = (at, lo, at, hi)
        if _segments_cross(ax, az, bx, bz, *seg):
            return True
    return False


def _robbers(obj, out):
    if any(c.get("type") == "AI" for c in obj.get("components", [])):
        ai = next(c for c in obj["components"] if c["type"] == "AI")
        p = obj["transform"]["position"]
        out.append((obj["name"], p[0], p[2], max(ai["attackRange"], ai["listenRange"])))
    for c in obj.get("children", []):
        _robbers(c, out)
    return out


def check_start_safety(level_obj, start=None):
    """Every robber of a level either behind a wall from its start point or out of notice range
    by a margin. Returns the problems found, each naming the level and the robber."""
    problems = []
    if start is None:
        p = level_obj["children"][0]["transform"]["position"]
        start = (p[0], p[2])
    for name, x, z, notice in _robbers(level_obj, []):
        d = ((x - start[0]) ** 2 + (z - start[1]) ** 2) ** 0.5
        if d < notice + 3.0 and not wall_between(start[0], start[1], x, z):
            problems.append("%s/%s: %.1f m from the start in plain view (notices at %.1f m)"
                            % (level_obj["name"], name, d, notice))
        if layout.room_of(x, z) is None:
            problems.append("%s/%s: (%.1f, %.1f) is in no room" % (level_obj["name"], name, x, z))
    return problems
