"""The missions with their own set pieces: 0 (intro and neck-grab takedown), 1 (search light and
locker), 14 (door breach against the clock), 16 (alarm finale) and 17 (stages).

Each builder returns (level object, HUD children it needs, links the mission controller holds).
"""

from scenegen import layout, levels_parts
from scenegen.levels_parts import (Profile, alert_volume, box_volume, door_plug, gas_canister, glass_pane,
                                   place, start_point, toughen, vec)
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
    """A person in a cut scene: solid, never a robber that could count as a kill."""
    obj = {"name": name, "transform": place(x, z, yaw),
           "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]}]}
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
             "components": [{"type": "BoxCollider", "size": [2.0, 1.0, 0.1]}]},
            {"name": "Rope2", "transform": {"position": [3, 0.5, 6]},
             "components": [{"type": "BoxCollider", "size": [2.0, 1.0, 0.1]}]},
            {"name": "Till", "transform": {"position": [-9, 0.3, 3]},
             "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}]},
        ]},
        # Debris of the blown entrance, against the front wall beside the doorway.
        {"name": "FakeWall", "active": False, "transform": {"position": [3.6, 0.3, 0.9]},
         "components": [{"type": "BoxCollider", "size": [1.6, 0.6, 1.0]}]},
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
        # The archive's shutter is down until the lights go out.
        door_plug("Shutter", -15.2, -14.8, 31.0, 33.0),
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
            {"name": "SafeDoor", "transform": {"position": [-0.4, 0, 0]},
             "components": [{"type": "Animation", "playAutomatically": False, "clips": [{"clip": "lockerOpener"}]}],
             "children": [{"name": "Panel", "transform": {"position": [0.4, 0.6, 0]},
                           "components": [{"type": "BoxCollider", "size": [0.8, 1.2, 0.05]}]}]},
            {"name": "Keys", "transform": {"position": [0, 0.9, -0.3]}},
            cut_scene("Opening", "LockerScene", [
                {"type": "openLockerDoor", "safe": {"ref": lv(n, "Locker", "SafeDoor")},
                 "keys": {"ref": lv(n, "Locker", "Keys")},
                 "BriefCaseInHand": {"ref": lv(n, "Locker", "Opening", "BriefCase")}},
                {"type": "levelCompleteCaller", "gameHandlerScript": GAME_HANDLER},
            ], children=[{"name": "BriefCase", "active": False}], extra_clips=("pickKey",)),
        ]},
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
        {"name": "DoorPanel", "transform": {"position": [14.8, 1.4, 16.0]}, "children": [
            {"name": "Countdown"}, {"name": "Sparks"},
            {"name": "Circuits", "children": [
                {"name": "CircuitA", "active": False, "components": [{"type": "rotation", "speed": 90}]},
                {"name": "CircuitB", "active": False, "components": [{"type": "rotation", "speed": 90}]}]}]},
        # The breach: offered in front of Office2's door once both corridor robbers are down.
        box_volume("BreachSpot", 12.4, 14.6, 17.8, 20.2, [
            {"type": "doorOpen", "door": {"ref": lv(n, "Hinge")},
             "neckImage": {"ref": "HUD/BreachImage"},
             "cutScene": {"ref": lv(n, "Breach")},
             "criminal": {"ref": lv(n, "HostageTaker")},
             "hostages": {"ref": lv(n, "Hostages")},
             "uiHandlerScript": UI_HANDLER, "gameHandlerScript": GAME_HANDLER,
             "soundHandler": SOUND_HANDLER, "player": {"ref": "Player"}}]),
        # Office2's door, hinged at its south post; the kick swings it into the office.
        {"name": "Hinge", "transform": {"position": [15.0, 0, 18.0]},
         "components": [{"type": "Animation", "playAutomatically": False, "clips": [{"clip": "doorOpenAnim"}]}],
         "children": [{"name": "Door", "layer": 10, "transform": {"position": [0, 1.1, 1.0]},
                       "components": [{"type": "BoxCollider", "size": [0.12, 2.2, 2.0]}]}]},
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
        {"name": "AlarmPanel", "transform": {"position": [8.0, 1.4, 29.7]}, "children": [
            {"name": "Door", "components": [{"type": "Animation", "playAutomatically": False,
                                             "clips": [{"clip": "alarmdoorOpen"}]}]},
            {"name": "BoxIdle"}, {"name": "BoxRinging", "active": False}]},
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
                 "components": [{"type": "Camera"}]}]),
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
