"""The parts of the gameplay scene every mission relies on: the mission controller, the player
rig with its weapons, the HUD with its controls and dialogs, the sound players and the NPC
registry.

Every function returns plain JSON-ready dicts in the scene format.
"""

from scenegen.store_dialog import store_dialog

GAME_HANDLER = {"ref": "GameManager", "component": "GameHandler"}
UI_HANDLER = {"ref": "HUD", "component": "uiHandler"}
SOUND_HANDLER = {"ref": "Audio", "component": "soundManagerGamePlay"}
PLAYER = "Player"
CAMERA_RIG = "Player/CameraRig"
CAMERA = "Player/CameraRig/MainCamera"
WEAPONS = "Player/CameraRig/MainCamera/Weapons"

TOTAL_CRIMINALS = [1, 1, 3, 4, 4, 6, 4, 5, 4, 6, 4, 5, 6, 5, 3, 6, 12, 9]
LEVEL_COUNT = 18

# Sprites of content/sprites/ (tools/sprites/gen_sprites.py): the crosshair, and the one over a
# robber.
AIM_RETICLE = "Reticle"
ENEMY_RETICLE = "EnemyReticle"

# Degrees per second per unit of the touch area's drag (a reference pixel a frame); the sniper's
# zoom toggle sets 2 while zoomed and 4 again after.
TOUCH_TURN_SPEED = 4
# The weapon whose scope slows the touch turn.
SNIPER = "DefaultSniper"

FADE_TEMPLATE = "MissionFade"
PAIN_TEMPLATE = "MissionPainFlash"
CROSSHAIR_TEMPLATE = "MissionCrosshair"
AMMO_TEMPLATE = "MissionAmmo"


# --- UI building blocks ------------------------------------------------------------------------

def rect(anchor, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def image(color, raycast=True):
    c = {"type": "Image", "color": list(color)}
    if not raycast:
        c["raycastTarget"] = False
    return c


def label(text, size=24, color=(0, 0, 0, 1), name="Label"):
    return {"name": name, "components": [
        stretch(), {"type": "Text", "text": text, "fontSize": size, "color": list(color),
                    "alignment": "middleCenter"}]}


def text_obj(name, anchor, size, text="", font=30, color=(1, 1, 1, 1), enabled=True):
    t = {"type": "Text", "text": text, "fontSize": font, "color": list(color),
         "alignment": "middleCenter"}
    if not enabled:
        t["enabled"] = False
    return {"name": name, "components": [rect(anchor, size), t]}


def pressed(name):
    """The darker overlay a button shows while held; the HUD shows and hides it itself."""
    return {"name": name, "active": False,
            "components": [stretch(), image((1, 1, 1, 0.4), raycast=False)]}


def call(target, component, op, arg=None):
    b = {"target": {"ref": target}, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, anchor, size, caption, click=None, down=None, up=None, pressed_name=None,
           active=True, color=(0.8, 0.8, 0.8, 1), extra_children=None, desktop=None):
    """`desktop` is what a desktop player's keys do to the button: "submit" (the Use key, Enter and
    the pad's A: a prompt, a dialog's default) or "cancel" (Escape and the pad's B)."""
    b = {"type": "Button"}
    if desktop:
        b["desktopAction"] = desktop
    if down:
        b["onPointerDown"] = down
    if up:
        b["onPointerUp"] = up
    if click:
        b["onClick"] = click
    children = []
    if pressed_name:
        children.append(pressed(pressed_name))
    children.extend(extra_children or [])
    children.append(label(caption))
    obj = {"name": name, "components": [rect(anchor, size), image(color), b], "children": children}
    if not active:
        obj["active"] = False
    return obj


def hud_call(op, arg=None):
    return call("HUD", "uiHandler", op, arg)


def input_call(op, arg=None):
    return call(PLAYER, "InputControl", op, arg)


def dialog(name, children, animated=True, color=(0, 0, 0, 0.7), extra_clips=()):
    comps = [stretch(), image(color)]
    if animated:
        clips = [{"clip": "HudDialogOpen"}] + [{"clip": c} for c in extra_clips]
        comps.append({"type": "Animation", "clip": {"clip": "HudDialogOpen"}, "clips": clips,
                      "playAutomatically": True})
    return {"name": name, "active": False, "components": comps, "children": children}


# --- mission controller ------------------------------------------------------------------------

def game_manager(special_stage_counts, stages_path, criminals_level1, cutscene_switch, level0, level14):
    gh = {
        "type": "GameHandler",
        "totalCriminals": list(TOTAL_CRIMINALS),
        "totalLevels": LEVEL_COUNT,
        "ammo": 9999,
        "levelObject": {"ref": "Levels"},
        "playerObject": {"ref": PLAYER},
        "fpsCamera": {"ref": CAMERA},
        "gunHandler": {"ref": WEAPONS, "component": "PlayerWeapons"},
        "uiHandlerScript": UI_HANDLER,
        "soundHandler": SOUND_HANDLER,
        "levelLoadFadeObj": {"template": FADE_TEMPLATE},
        "specialLevel": {"ref": stages_path},
        "specialStageEnemyCount": list(special_stage_counts),
        "CriminalsLevel2": {"ref": criminals_level1},
        "CutsceneSwitch": {"ref": cutscene_switch},
        "cutScene": {"ref": level0["cutScene"]},
        "gangster": {"ref": level0["gangster"]},
        "bank": {"ref": level0["bank"]},
        "hostage": {"ref": level14["hostage"]},
        "criminal": {"ref": level14["criminal"]},
    }
    return {"name": "GameManager", "components": [gh]}


# --- HUD -----------------------------------------------------------------------------------------

# Entries of `uiHandler.controls`, in order. Entry 0 is the joystick and entry 3 the pause button:
# the only two the stealth missions show. Entry 4 gives way to the level-14 countdown; child 0 of
# entry 7 is the health-pack button.
CONTROL_NAMES = ["Joystick", "Fire", "Reload", "Pause", "Crouch", "Zoom", "Store", "HealthPack",
                 "WeaponChange", "Sprint"]


def _controls():
    joystick = {"name": "Joystick", "components": [
        rect((0.12, 0.2), (220, 220)), image((1, 1, 1, 0.3)), {"type": "TouchJoystick"}],
        "children": [{"name": "Handle", "components": [
            rect((0.5, 0.5), (80, 80)), image((1, 1, 1, 0.6), raycast=False)]}]}
    fire = button("Fire", (0.9, 0.25), (140, 140), "FIRE",
                  down=[input_call("fireNow"), input_call("fire_gun_down")],
                  up=[input_call("firestop"), input_call("fire_gun_up")])
    reload_ = button("Reload", (0.78, 0.12), (100, 80), "R", click=[input_call("reload_gun")])
    pause = button("Pause", (0.95, 0.93), (80, 70), "II", click=[hud_call("showPauseDialogue")])
    crouch = button("Crouch", (0.9, 0.5), (100, 80), "C",
                    down=[input_call("crouch_Button_Down")], up=[input_call("crouch_Button_Up")])
    zoom = button("Zoom", (0.78, 0.4), (100, 80), "Z", click=[input_call("zoom_toggle_Pressed")])
    store = button("Store", (0.05, 0.93), (90, 70), "+", down=[hud_call("storeButtonDown")],
                   click=[hud_call("storeButtonUp")], pressed_name="StorePressed")
    health = {"name": "HealthPack", "components": [rect((0.6, 0.1), (120, 90))], "children": [
        {"name": "PackButton", "components": [
            rect((0.5, 0.5), (120, 90)), image((0.8, 0.8, 0.8, 1)),
            {"type": "Button", "onClick": [hud_call("ConsumeHealthPack")]}],
         "children": [label("0", 30, name="Count")]}]}
    change = button("WeaponChange", (0.66, 0.3), (100, 80), "W", click=[input_call("change_weapon")])
    sprint = button("Sprint", (0.12, 0.45), (100, 80), "RUN",
                    down=[input_call("sprintButton_Down")], up=[input_call("sprintButton_Up")])
    entries = [joystick, fire, reload_, pause, crouch, zoom, store, health, change, sprint]
    assert [e["name"] for e in entries] == CONTROL_NAMES
    for i, e in enumerate(entries):
        # Levels 0 and 1 never hide or show the others: they must start hidden.
        if i not in (0, 3):
            e["active"] = False
    # The touch screen's own: a desktop player on keys, mouse or pad never sees them.
    return {"name": "Controls", "components": [dict(stretch(), touchOnly=True)], "children": entries}


def _touch_look():
    # Behind every control: a drag anywhere else turns the view.
    return {"name": "LookArea", "components": [
        {"type": "RectTransform", "anchorMin": [0.3, 0], "anchorMax": [1, 1],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "touchOnly": True},
        image((1, 1, 1, 0), raycast=True), {"type": "TouchCameraArea"}]}


def _dialogs():
    obj_text = text_obj("ObjText", (0.5, 0.6), (900, 200), "", 30)
    # The objective's typewriter, and a skip that puts the whole line up at once.
    obj_text["components"].append({"type": "LetterTyping",
                                   "MyText": {"ref": "HUD/Objective/ObjText", "component": "Text"},
                                   "uihandlerScript": UI_HANDLER, "soundHandler": SOUND_HANDLER})
    objective = dialog("Objective", [
        obj_text,
        button("SkipTyping", (0.85, 0.25), (160, 90), "SKIP",
               click=[call("HUD/Objective/ObjText", "LetterTyping", "skipIt")], desktop="submit"),
        # Above Skip, so the keys answer OK once it shows.
        button("OkButton", (0.5, 0.25), (200, 90), "OK", down=[hud_call("okButtonDown")],
               click=[hud_call("okButtonClicked")], pressed_name="OkPressed", active=False, desktop="submit"),
    ])
    pause = dialog("Pause", [
        text_obj("Title", (0.5, 0.8), (600, 80), "PAUSED", 40),
        button("Resume", (0.5, 0.55), (260, 90), "RESUME", down=[hud_call("resumeButtonDown")],
               click=[hud_call("resumeButtonClicked")], pressed_name="ResumePressed", desktop="cancel"),
        button("Restart", (0.3, 0.3), (220, 90), "RESTART", down=[hud_call("restartButtonDown")],
               click=[hud_call("restartButtonClicked")], pressed_name="RestartPressed"),
        # The desktop's Settings screen over the paused mission; a phone has no such screen.
        button("Settings", (0.5, 0.3), (220, 90), "SETTINGS",
               click=[call("Audio", "DesktopLink", "openSettings")]),
        button("Home", (0.7, 0.3), (220, 90), "HOME", down=[hud_call("homeButtonDown")],
               click=[hud_call("homeButtonClicked")], pressed_name="HomePressed"),
    ], animated=False)
    after_resume = dialog("AfterResume", [
        text_obj("Three", (0.5, 0.5), (200, 200), "3", 90, enabled=False),
        text_obj("Two", (0.5, 0.5), (200, 200), "2", 90, enabled=False),
        text_obj("One", (0.5, 0.5), (200, 200), "1", 90, enabled=False),
    ], animated=False, color=(0, 0, 0, 0.3))
    fail = dialog("LevelFail", [
        text_obj("FailText", (0.5, 0.75), (900, 90), "", 34),
        button("WatchVideo", (0.5, 0.5), (320, 90), "WATCH VIDEO", click=[hud_call("watchVideoButtonUp")]),
        button("Restart", (0.35, 0.25), (220, 90), "RESTART", down=[hud_call("restartButtonDown")],
               click=[hud_call("restartButtonClicked")], pressed_name="RestartPressed", desktop="submit"),
        button("Home", (0.65, 0.25), (220, 90), "HOME", down=[hud_call("homeButtonDown")],
               click=[hud_call("homeButtonClicked")], pressed_name="HomePressed"),
    ])
    complete = dialog("LevelComplete", [
        text_obj("Title", (0.5, 0.8), (700, 80), "LEVEL COMPLETE", 40),
        text_obj("Coins", (0.5, 0.6), (400, 80), "0", 40),
        button("Next", (0.5, 0.4), (240, 90), "NEXT", down=[hud_call("nextButtonDown")],
               click=[hud_call("nextButtonClicked")], pressed_name="NextPressed", desktop="submit"),
        button("Restart", (0.3, 0.2), (220, 90), "RESTART", down=[hud_call("restartButtonDown")],
               click=[hud_call("restartButtonClicked")], pressed_name="RestartPressed"),
        button("Home", (0.7, 0.2), (220, 90), "HOME", down=[hud_call("homeButtonDown")],
               click=[hud_call("homeButtonClicked")], pressed_name="HomePressed"),
    ])
    # The main menu's store, built by the same hands: both Store buttons sell the same bundles.
    store = store_dialog("HUD/Store", SOUND_HANDLER, close=[hud_call("closeButtonUp")],
                         close_down=[hud_call("closeButtonDown")])
    loading = dialog("Loading", [text_obj("Hint", (0.5, 0.2), (1100, 80), "", 28)],
                     animated=False, color=(0, 0, 0, 1))
    return [objective, pause, after_resume, fail, complete, store, loading]


def _timer_image():
    # The level-14 countdown; shown in place of controls entry 4 once the door is breached.
    return {"name": "TimerImage", "active": False, "components": [
        rect((0.5, 0.85), (200, 60)), image((0, 0, 0, 0.5)),
        {"type": "TimeScript", "TimerText": {"ref": "HUD/TimerImage/Clock", "component": "Text"},
         "TimerVal": 90, "mm_ss": True, "Stop": False}],
        "children": [{"name": "Clock", "components": [
            stretch(), {"type": "Text", "text": "", "fontSize": 32, "color": [1, 1, 1, 1],
                        "alignment": "middleCenter"}]}]}


def _health_bar():
    return {"name": "HealthBar", "components": [rect((0.2, 0.94), (300, 24)), image((0, 0, 0, 0.5), raycast=False)],
            "children": [{"name": "Fill", "components": [stretch(), image((0.8, 0.1, 0.1, 1), raycast=False)]}]}


def tap_image(name, anchor, color, caption, target, component, op, sprite=None):
    """A set piece's tap prompt: hidden until the player stands in its volume. With a sprite the
    caption is part of the picture and the prompt has no children: a set piece that hides only
    its image then hides all of it."""
    face = image(color)
    if sprite:
        face["sprite"] = sprite
    obj = {"name": name, "active": False, "components": [
        rect(anchor, (180, 180)), face,
        {"type": "Button", "desktopAction": "submit", "onClick": [call(target, component, op)]}]}
    if not sprite:
        obj["children"] = [label(caption)]
    return obj


def hud(set_piece_children):
    children = [_touch_look(), _controls(),
                text_obj("CriminalCount", (0.5, 0.94), (200, 60), "0/0", 34),
                text_obj("Ammo", (0.85, 0.94), (220, 60), "", 28),
                _health_bar(), _timer_image()]
    children += set_piece_children
    skip = button("SkipButton", (0.92, 0.08), (160, 70), "SKIP", down=[hud_call("skipButtonDown")],
                  click=[hud_call("skipButtonClicked")], pressed_name="SkipPressed", active=False,
                  desktop="submit")
    children.append(skip)
    children += _dialogs()

    def r(path, comp=None):
        d = {"ref": "HUD/" + path}
        if comp:
            d["component"] = comp
        return d

    ui = {
        "type": "uiHandler",
        "ObjectiveDialogue": r("Objective"), "PauseDialogue": r("Pause"),
        "levelFailDialogue": r("LevelFail"), "levelCompleteDialogue": r("LevelComplete"),
        "controls": [r("Controls/" + n) for n in CONTROL_NAMES],
        "gameHandlerScript": GAME_HANDLER,
        "afterResumeSheet": r("AfterResume"),
        "afterpausetext": [r("AfterResume/Three"), r("AfterResume/Two"), r("AfterResume/One")],
        "levelFailText": r("LevelFail/FailText", "Text"),
        "skipButton": r("SkipButton"), "skipButton2": r("SkipButton/SkipPressed"),
        "loading": r("Loading"), "hintText": r("Loading/Hint", "Text"),
        "criminalCount": r("CriminalCount", "Text"),
        "timerImage": r("TimerImage"),
        "objText": r("Objective/ObjText", "Text"),
        "okButton": r("Objective/OkButton/OkPressed"), "okButton2": r("Objective/OkButton"),
        "resumePause": r("Pause/Resume/ResumePressed"), "homePause": r("Pause/Home/HomePressed"),
        "restartPause": r("Pause/Restart/RestartPressed"),
        "restartLevelFail": r("LevelFail/Restart/RestartPressed"), "homeLevelFail": r("LevelFail/Home/HomePressed"),
        "restartLevelComplete": r("LevelComplete/Restart/RestartPressed"),
        "homeLevelComplete": r("LevelComplete/Home/HomePressed"),
        "nextLevelComplete": r("LevelComplete/Next/NextPressed"),
        "coinsTextLevelComplete": r("LevelComplete/Coins", "Text"),
        "soundHandler": SOUND_HANDLER,
        "fpsPlayerHandler": {"ref": PLAYER, "component": "FPSPlayer"},
        "storeButton2": r("Controls/Store/StorePressed"), "storeDialogue": r("Store"),
        "closeButton2": r("Store/Panel/Close/Pressed"),
        "healthPacksText": r("Controls/HealthPack/PackButton/Count", "Text"),
        "watchVideoButton": r("LevelFail/WatchVideo"),
    }
    return {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, ui],
            "children": children}


# --- audio ---------------------------------------------------------------------------------------

# soundManagerGamePlay player -> (sound file, loops)
SOUND_PLAYERS = [
    ("letterTyping", "LetterTyping", False),
    ("buttonClicked", "ButtonClick", False),
    ("objDialogue", "DialogueBox", False),
    ("cutScene1", "CutSceneMusic", False),
    ("levelComplete", "LevelComplete", False),
    ("levelFail", "LevelFail", False),
    ("coinSound", "CoinCount", False),
    ("gp", "GamePlayMusic", True),
    ("heyStop", "HeyStop", False),
    ("putYourGunDown", "PutYourGunDown", False),
    ("iWillKillHim", "IWillKillHim", False),
    ("putGunDownOrIWillKill", "PutGunDownOrIWillKill", False),
    ("helpMe1", "HelpMe1", False),
    ("helpMe2", "HelpMe2", False),
    ("AreaCovered", "AreaCovered", False),
    ("grabTheCash", "GrabTheCash", False),
    ("everyOneFreeze", "EveryOneFreeze", False),
    ("kickDoor", "KickDoor", False),
    ("activeAlarm", "ActiveAlarm", True),
    ("lockerOpen", "LockerOpen", False),
    ("neckGrab", "NeckGrab", False),
]


def audio():
    sm = {"type": "soundManagerGamePlay", "gameHandlerScript": GAME_HANDLER, "uiHandlerScript": UI_HANDLER}
    children = []
    for field, sound, loop in SOUND_PLAYERS:
        name = sound
        src = {"type": "AudioSource", "clip": {"sound": sound}, "spatialBlend": 0}
        if loop:
            src["loop"] = True
        children.append({"name": name, "components": [src]})
        sm[field] = {"ref": "Audio/" + name, "component": "AudioSource"}
    return {"name": "Audio", "components": [sm, _desktop_link()], "children": children}


def _desktop_link():
    """What the desktop client's Settings screen moves: the mission's music and effects volumes,
    through the sound manager's own calls, and the effects volume every sound maker took when it
    was made. The pause dialog's Settings button asks the client for its screen here."""
    return {"type": "DesktopLink",
            "musicKey": "MusicValue", "musicDefault": 0.4,
            "onMusicVolume": [call("Audio", "soundManagerGamePlay", "musicValueChanged")],
            "effectsKey": "FXValue", "effectsDefault": 0.8,
            "onEffectsVolume": [call("Audio", "soundManagerGamePlay", "soundValueChanged")],
            "effectsVolumeFields": ["fxVoulme"]}


def npc_manager():
    return {"name": "NPC Manager", "components": [{"type": "NpcRegistry"}]}


# --- player --------------------------------------------------------------------------------------

# The weapon list. Index 0 is the fallback of the stealth missions, 1-3 the shop guns (their
# ownership comes from the shop's saved keys), 7 and 8 the change button's primary and third step:
# sidearms every agent carries, so that button never hands out a gun that was not bought.
# 4-6 are empty slots kept so the indices line up.
WEAPONS_LIST = [
    # name, shot, owned, clip, reload, semiAuto, damage, fireRate, range, pistolPose, reloadSnd
    ("Silenced", "SilencedShot", True, 12, 12, True, 35, 0.3, 60, True, "Reload"),
    ("DefaultSniper", "SniperShot", True, 5, 5, True, 100, 1.2, 150, False, "Reload"),
    ("SeekRifle", "RifleShot", False, 30, 30, False, 30, 0.1, 90, False, "Reload"),
    ("Scar20", "BattleRifleShot", False, 20, 20, True, 60, 0.25, 120, False, "Reload"),
    ("Slot4", "PistolShot", False, 12, 12, True, 30, 0.3, 50, True, "Reload"),
    ("Slot5", "PistolShot", False, 12, 12, True, 30, 0.3, 50, True, "Reload"),
    ("Slot6", "PistolShot", False, 12, 12, True, 30, 0.3, 50, True, "Reload"),
    ("Sidearm", "PistolShot", True, 12, 12, True, 35, 0.3, 60, True, "Reload"),
    ("Revolver", "PistolShot", True, 6, 1, True, 55, 0.6, 60, True, "ReloadShell"),
]

# The weapon object's own Animation plays the sprint pose; the model under it plays the rest.
SPRINT_CLIPS = ["RifleSprinting", "PistolSprinting"]
MODEL_CLIPS = ["Fire", "Reload", "Ready", "Neutral"]
CAMERA_CLIPS = ["CameraMeleeSwingLeft", "CameraMeleeSwingRight", "CameraReloadMP5", "CameraReloadAK47",
                "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"]

# Fire modes beyond the single semiAuto flag: the rifle's Fire Mode key steps it from automatic
# through single shots to three-round bursts and back.
FIRE_MODES = {"SeekRifle": {"fireModeSelectable": True, "burstAndAuto": True, "burstShots": 3}}

# The models in hand, metres in the weapon's space (x right, y up, z forward): held low on the
# right, past the camera's near plane, clear of the crosshair. Long guns are longer.
GUN_METAL = [0.16, 0.17, 0.19, 1]
PISTOL_MODEL = {"position": [0.16, -0.15, 0.62], "size": [0.035, 0.07, 0.16]}
RIFLE_MODEL = {"position": [0.17, -0.16, 0.8], "size": [0.04, 0.06, 0.45]}


def _model(pistol):
    shape = PISTOL_MODEL if pistol else RIFLE_MODEL
    return {"name": "Model", "transform": {"position": list(shape["position"])}, "components": [
        {"type": "Animation", "playAutomatically": False, "clips": [{"clip": c} for c in MODEL_CLIPS]},
        {"type": "MeshRenderer", "mesh": "box", "size": list(shape["size"]), "color": list(GUN_METAL)}]}


def _weapon(row):
    name, shot, owned, clip, per_reload, semi, damage, rate, rng, pistol, reload_snd = row
    path = WEAPONS + "/" + name
    wb = {
        "type": "WeaponBehavior", "haveWeapon": owned, "semiAuto": semi, "damage": damage,
        "fireRate": rate, "bulletsPerClip": clip, "bulletsToReload": per_reload,
        "bulletsLeft": clip, "ammo": 9999, "range": rng, "PistolSprintAnim": pistol,
        "weaponMesh": {"ref": path + "/Model"},
        "fireSnd": {"sound": shot}, "reloadSnd": {"sound": reload_snd},
        "noammoSnd": {"sound": "DryFire"}, "readySnd": {"sound": "WeaponReady"},
        "gameHandlerScript": GAME_HANDLER,
        "countMagzineBullets": {"ref": "HUD/Ammo", "component": "Text"},
    }
    wb.update(FIRE_MODES.get(name, {}))
    if per_reload == 1:
        wb["reloadLastSnd"] = {"sound": "ReloadLast"}
    return {"name": name, "components": [
        {"type": "Animation", "playAutomatically": False, "clips": [{"clip": c} for c in SPRINT_CLIPS]},
        {"type": "AudioSource"}, {"type": "AudioSource"}, wb],
        "children": [_model(pistol)]}, path


def _rig(n, active):
    # Alternative first-person rigs; the level-14 breach hides the parts of the active one.
    obj = {"name": "Rig%d" % n, "children": [{"name": "Body", "children": [
        {"name": "Arms"}, {"name": "Hands"}, {"name": "Gun"}]}]}
    if not active:
        obj["active"] = False
    return obj


def player():
    weapons = [_weapon(s) for s in WEAPONS_LIST]
    holder = {"name": "Weapons", "components": [
        {"type": "PlayerWeapons", "playerObj": {"ref": PLAYER}, "firstWeapon": 0, "backupWeapon": 1,
         "weaponOrder": [{"ref": p} for _, p in weapons],
         "ammoGuiObj": {"template": AMMO_TEMPLATE}, "changesnd": {"sound": "WeaponChange"}},
        {"type": "WeaponEffects", "fleshSound": {"sound": "ImpactFlesh"}, "solidSound": {"sound": "ImpactConcrete"},
         "waterSound": {"sound": "ImpactWater"}},
        {"type": "WeaponSway"},
        {"type": "AudioSource"}, {"type": "AudioSource"}],
        "children": [w for w, _ in weapons]}
    camera = {"name": "MainCamera", "tag": "MainCamera", "components": [
        {"type": "Camera"},
        {"type": "Animation", "playAutomatically": False, "clips": [{"clip": c} for c in CAMERA_CLIPS]},
        {"type": "CameraKick", "playerObj": {"ref": PLAYER}, "weaponObj": {"ref": WEAPONS}},
        {"type": "ChangeCrossHair", "fpsPlayer": {"ref": PLAYER, "component": "FPSPlayer"}},
        {"type": "HeadBob"}, {"type": "AudioListener"}],
        "children": [holder]}
    # The touch camera area turns the rig and the mouse look takes the turn on as its own; the
    # zoom toggle slows it for the sniper scope.
    rig = {"name": "CameraRig", "transform": {"position": [0, 1.6, 0]},
           "components": [{"type": "MouseLook"},
                          {"type": "RotateCamera", "RotationSpeed": TOUCH_TURN_SPEED,
                           "OriginTransform": {"ref": CAMERA_RIG}}],
           "children": [camera, _rig(1, True), _rig(2, False), _rig(3, False)]}
    fps = {
        "type": "FPSPlayer",
        "weaponObj": {"ref": WEAPONS},
        "painFadeObj": {"template": PAIN_TEMPLATE},
        "levelLoadFadeObj": {"template": FADE_TEMPLATE},
        "CrosshairGuiObj": {"template": CROSSHAIR_TEMPLATE},
        "removePrefabRoot": False,
        "gameHandlerScript": GAME_HANDLER,
        "uiHanlerScript": UI_HANDLER,
        "mainCamTransform": {"ref": CAMERA},
        "healthBarImage": {"ref": "HUD/HealthBar/Fill", "component": "Image"},
        "painLittle": {"sound": "PlayerHurt"}, "painBig": {"sound": "PlayerHurtBig"},
        "painDrown": {"sound": "PlayerHurtDrown"}, "die": {"sound": "PlayerDie"},
        "dieDrown": {"sound": "PlayerDieDrown"},
        "enterBulletTimeFx": {"sound": "BulletTimeOn"}, "exitBulletTimeFx": {"sound": "BulletTimeOff"},
        "aimingReticle": AIM_RETICLE, "enemyAimingReticle": ENEMY_RETICLE,
    }
    return {
        "name": "Player", "tag": "Player", "layer": 11,
        "transform": {"position": [0, 0.02, -10]},
        "components": [
            # First source: the player's own sounds.
            {"type": "AudioSource"},
            {"type": "InputControl",
             "joystickValue": {"ref": "HUD/Controls/Joystick", "component": "TouchJoystick"},
             "rc": {"ref": CAMERA_RIG, "component": "RotateCamera"},
             "sniperEnabled": {"ref": WEAPONS + "/" + SNIPER}},
            {"type": "MovementController", "cameraObj": {"ref": CAMERA_RIG}},
            {"type": "AimController", "gunObj": {"ref": WEAPONS},
             "weapon": {"ref": WEAPONS + "/Silenced", "component": "WeaponBehavior"}},
            fps,
        ],
        "children": [rig],
    }
