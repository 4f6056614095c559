"""The files the gameplay scene uses beside itself: clips, templates, the hostage animator, the
intro's path, the input mapping with the desktop's key actions, and the desktop HUD's names. Each
entry is (relative path, JSON value).
"""

from scenegen import client_tables


def _clip(length, wrap="once", events=(), curves=()):
    c = {"length": length, "wrapMode": wrap}
    if events:
        c["events"] = [{"time": t, "op": op} for t, op in events]
    if curves:
        c["curves"] = list(curves)
    return c


def _curve(prop, keys, path=""):
    return {"path": path, "property": prop, "keys": [list(k) for k in keys]}


CLIPS = {
    # NPC bodies.
    "Idle": _clip(1.0, "loop"),
    "Walk": _clip(1.0, "loop"),
    "Run": _clip(0.6, "loop"),
    "Fire": _clip(0.4),
    "Death_3": _clip(1.0, curves=[_curve("rotation", [(0, 0, 0, 0), (1.0, -85, 0, 0)])]),
    "Headshot_3": _clip(0.8, curves=[_curve("rotation", [(0, 0, 0, 0), (0.8, -85, 0, 0)])]),
    # The held hostage: still while held, straightening up once freed.
    "HostageHeld": _clip(1.0, "loop"),
    "HostageFreed": _clip(1.0, "loop"),
    # Weapon models.
    "Reload": _clip(1.5),
    "Ready": _clip(0.4),
    "Neutral": _clip(0.3),
    # The sprint pose: played forwards into it and backwards out of it, and a switch runs the
    # new weapon's clip backwards from its end. Each pass holds its last frame and its time runs
    # on past the end it reached, so a raised weapon reads below 0 and a lowered one above 1 (a
    # loop would wrap round and read "lowered" again and again while the weapon is up).
    "RifleSprinting": _clip(0.6, "clampForever"),
    "PistolSprinting": _clip(0.6, "clampForever"),
    # Camera moves of the weapons; short, the kick reads their amounts.
    "CameraMeleeSwingLeft": _clip(0.4),
    "CameraMeleeSwingRight": _clip(0.4),
    "CameraReloadMP5": _clip(1.2),
    "CameraReloadAK47": _clip(1.2),
    "CameraReloadPistol": _clip(1.0),
    "CameraReloadSingle": _clip(0.6),
    "CameraSwitch": _clip(0.5),
    # HUD dialogs. (The store's closing clip, storeDialogueGone, is the front end's own file:
    # both stores play the same one.)
    "HudDialogOpen": _clip(0.25, curves=[_curve("scale", [(0, 0.8, 0.8, 1), (0.25, 1, 1, 1)])]),
    # Level 0: the entrance blown open (the blast at 1 s, the walk-in at 3 s), the agent's walk
    # into the lobby (the screen fades and the objective follows at 11 s), the takedown.
    "IntroBlast": _clip(4.0, events=[(1.0, "explode"), (3.0, "secondScene")]),
    "IntroWalkIn": _clip(12.0, events=[(0.2, "changeToWalk"), (7.0, "changeToSneaking"), (11.0, "fadeLevel")]),
    "sneaking": _clip(2.0, "loop"),
    "NeckGrabTakedown": _clip(3.0, events=[(2.6, "callLevelComplete")]),
    # Level 1: the locker opened, the key picked, the documents taken.
    "LockerScene": _clip(3.2, events=[(0.4, "openSafe"), (1.2, "pickUpItem"), (1.9, "hideKeys"),
                                      (2.9, "callLevelComplete")]),
    "lockerOpener": _clip(0.8, curves=[_curve("rotation", [(0, 0, 0, 0), (0.8, 0, -120, 0)])]),
    "pickKey": _clip(0.6, curves=[_curve("position", [(0, 0, 0, 0), (0.6, 0, 0.4, 0)])]),
    # Level 14: the door kicked in; the agent's rig comes back at the end.
    "BreachScene": _clip(2.5, events=[(0.1, "hidePlayer"), (0.8, "openTheDoor"), (2.3, "endTheAnim")]),
    "doorOpenAnim": _clip(0.5, curves=[_curve("rotation", [(0, 0, 0, 0), (0.5, 0, 90, 0)])]),
    # Level 16: the alarm box opened, the bell, smoke in the hall and the lobby, the end.
    "AlarmScene": _clip(4.0, events=[(0.5, "openAlarmDoor"), (1.2, "activeSmoke1"), (2.0, "switchToCam1"),
                                     (2.6, "activeSmoke2"), (3.7, "offAnim")]),
    "alarmdoorOpen": _clip(0.5, curves=[_curve("rotation", [(0, 0, 0, 0), (0.5, 0, -100, 0)])]),
    # The alarm beacons' lamps, turning while the alarm rings (a quarter turn a key, so each
    # step is the short way round).
    "AlarmBeaconSpin": _clip(1.2, "loop", curves=[_curve("rotation", [(0.3 * i, 0, 90 * i, 0) for i in range(5)])]),
}


TEMPLATES = {
    "MissionFade": {"name": "MissionFade", "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "ScreenFade"}],
                    "children": [{"name": "Cover", "components": [
                        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                        {"type": "Image", "raycastTarget": False}]}]},
    "MissionPainFlash": {"name": "MissionPainFlash", "components": [{"type": "Canvas", "sortingOrder": 9}, {"type": "PainFlash"}],
                         "children": [{"name": "Flash", "components": [
                             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                             {"type": "Image", "raycastTarget": False}]}]},
    "MissionCrosshair": {"name": "MissionCrosshair", "components": [{"type": "Canvas", "sortingOrder": 5}],
                         "children": [{"name": "Reticle", "components": [
                             {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [32, 32]},
                             {"type": "Image", "raycastTarget": False}, {"type": "Crosshair"}]}]},
    "MissionAmmo": {"name": "MissionAmmo", "components": [{"type": "AmmoText"}], "children": [
        {"name": "Bullets", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Reserve", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
}

ANIMATORS = {
    "Hostage": {
        "parameters": {"flag": False},
        "entry": "Held",
        "states": [{"name": "Held", "clip": "HostageHeld"}, {"name": "Freed", "clip": "HostageFreed"}],
        "transitions": [{"from": "Held", "to": "Freed", "when": {"flag": True}, "fade": 0.2}],
    },
}

# The agent's walk from the blown entrance into the lobby (level 0 intro), metres in the scene.
PATHS = {
    "IntroWalkIn": {"points": [[0, 0, -6], [0, 0, -1], [0, 0, 2], [2, 0, 5]], "speed": 1.2, "mode": "once",
                    "face": True},
}

_KEYS = [("Reload", ["r", "joystick button 2"]), ("Fire Mode", ["b"]), ("Jump", ["space", "joystick button 0"]),
         ("Crouch", ["c", "left ctrl", "joystick button 1"]), ("Prone", ["x"]),
         ("Sprint", ["left shift", "joystick button 8"]), ("Zoom", ["mouse 1"]), ("Lean Left", ["q"]),
         ("Lean Right", ["e"]), ("Use", ["f", "joystick button 3"]), ("Holster Weapon", ["h"]),
         ("Drop Weapon", ["g"]), ("Bullet Time", ["t"]), ("Move Object", ["mouse 2"]), ("Throw Object", ["v"]),
         ("Help", ["f1"]), ("Pause", ["p", "joystick button 7"]), ("Restart", []), ("Exit", []),
         ("Select Next Weapon", ["=", "joystick button 5"]), ("Select Previous Weapon", ["-", "joystick button 4"])]
_KEYS += [("Select Weapon %d" % i, [str(i)]) for i in range(1, 10)] + [("Select Weapon 0", ["0"])]

INPUT = {
    "axes": [
        {"name": "Joystick Move X", "device": "left stick x", "sensitivity": 1},
        {"name": "Joystick Move X", "positive": ["d", "right"], "negative": ["a", "left"], "snap": True},
        {"name": "Joystick Move Y", "device": "left stick y", "sensitivity": 1},
        {"name": "Joystick Move Y", "positive": ["w", "up"], "negative": ["s", "down"], "snap": True},
        {"name": "Joystick Look X", "device": "right stick x", "sensitivity": 1},
        {"name": "Joystick Look Y", "device": "right stick y", "sensitivity": 1},
        {"name": "Mouse X", "device": "mouse x", "sensitivity": 0.1},
        {"name": "Mouse Y", "device": "mouse y", "sensitivity": 0.1},
        {"name": "Mouse Scroll Wheel", "device": "mouse wheel", "sensitivity": 0.1},
        {"name": "Xbox L Trigger", "device": "left trigger", "sensitivity": 1},
        {"name": "Xbox Dpad X", "device": "dpad x", "sensitivity": 1},
        {"name": "Xbox Dpad Y", "device": "dpad y", "sensitivity": 1},
    ],
    # Fire has no device button: the trigger is held only from the touch control.
    "buttons": [{"name": n, "keys": k} for n, k in _KEYS],
    "actions": client_tables.ACTIONS,
}


def files():
    out = []
    for name in sorted(CLIPS):
        out.append(("clips/%s.json" % name, CLIPS[name]))
    for name in sorted(TEMPLATES):
        out.append(("templates/%s.json" % name, TEMPLATES[name]))
    for name in sorted(ANIMATORS):
        out.append(("animators/%s.json" % name, ANIMATORS[name]))
    for name in sorted(PATHS):
        out.append(("paths/%s.json" % name, PATHS[name]))
    out.append(("input.json", INPUT))
    out.append(("hud.json", client_tables.HUD))
    return out
