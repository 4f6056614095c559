"""Building blocks of the set-piece missions: robbers, trigger volumes and door plugs.

Positions are floor points (x, z) in metres on the ground floor (y = 0); yaw is degrees about
Y, 0 facing +Z.
"""

from scenegen.skeleton import GAME_HANDLER

NPC_BODY_LAYER = 13
SHOT_STOPPER_LAYER = 10
ROBBER_RADIUS = 0.35
ROBBER_HEIGHT = 1.8


def r2(v):
    """Rounded for readable, stable JSON."""
    out = round(float(v), 2)
    return 0 if out == 0 else (int(out) if out == int(out) else out)


def vec(*values):
    return [r2(v) for v in values]


def place(x, z, yaw=0.0, y=0.0):
    t = {"position": vec(x, y, z)}
    if yaw:
        t["rotation"] = vec(0, yaw, 0)
    return t


def start_point(x, z, yaw):
    # A hair above the floor so the player's capsule settles onto it rather than into it.
    return {"name": "Start", "transform": place(x, z, yaw, y=0.02)}


class Profile:
    """How a mission's robbers fight: health, eyes, ears and gun."""

    def __init__(self, hit_points=100, damage=3, attack_range=12, listen_range=10, shoot_range=10,
                 gun_range=30, walk_speed=1.5, run_speed=3.5):
        self.hit_points = hit_points
        self.damage = damage
        self.attack_range = attack_range
        self.listen_range = listen_range
        self.shoot_range = shoot_range
        self.gun_range = gun_range
        self.walk_speed = walk_speed
        self.run_speed = run_speed


def robber(path, x, z, yaw, profile, faction=2):
    """One armed robber holding his post at `path` (its full scene path; the last part is its name)."""
    name = path.rsplit("/", 1)[-1]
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
            {"type": "AI", "factionNum": faction, "eyeHeight": 1.6, "huntPlayer": False, "onceAgain": False,
             "attackRange": profile.attack_range, "listenRange": profile.listen_range,
             "shootRange": profile.shoot_range, "walkSpeed": profile.walk_speed,
             "runSpeed": profile.run_speed, "walkStepTime": 0.6, "runStepTime": 0.35,
             "footSteps": [{"sound": "NpcStep1"}, {"sound": "NpcStep2"}, {"sound": "NpcStep3"}]},
            {"type": "CharacterDamage", "hitPoints": profile.hit_points,
             "deadReplacement": {"ref": path}, "dieSound": {"sound": "NpcDie"},
             "gameHandlerScript": GAME_HANDLER},
            {"type": "NPCAttack", "damage": profile.damage, "range": profile.gun_range,
             "inaccuracy": 0.5, "firesnd": {"sound": "NpcShot"}, "gameHandlerScript": GAME_HANDLER},
        ],
    }


def box_volume(name, x0, x1, z0, z1, components, y0=0.2, y1=2.4, trigger=True, layer=None):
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
    return obj


def door_plug(name, x0, x1, z0, z1):
    """A closed shutter filling an opening: stops the player and every shot until it is taken away."""
    return box_volume(name, x0, x1, z0, z1, [], y0=0.0, y1=3.0, trigger=False, layer=SHOT_STOPPER_LAYER)
