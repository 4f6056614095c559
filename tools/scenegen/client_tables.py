"""The desktop client's tables: its key actions (the "actions" section of input.json) and where its
HUD reads a mission (hud.json). The client names none of the game's components itself; these do.
"""


def _axis(name, axis, sign, keys):
    return {"name": name, "axis": axis, "sign": sign, "keys": keys}


def _button(name, button, keys):
    return {"name": name, "button": button, "keys": keys}


# In the order of the settings screen; a saved bindings.json names these actions, so a name never
# changes. Firing and healing have no device source in the game's input map (on a phone they are
# HUD buttons), so their keys press those buttons' operations; the pad's right trigger fires too.
ACTIONS = [
    _axis("Move Forward", "Joystick Move Y", 1, ["w", "up"]),
    _axis("Move Back", "Joystick Move Y", -1, ["s", "down"]),
    _axis("Move Left", "Joystick Move X", -1, ["a", "left"]),
    _axis("Move Right", "Joystick Move X", 1, ["d", "right"]),
    {"name": "Fire",
     "operations": {"component": "InputControl",
                    "down": ["fireNow", "fire_gun_down"], "up": ["firestop", "fire_gun_up"]},
     "keys": ["mouse 0"], "triggers": ["right trigger"]},
    _button("Zoom", "Zoom", ["mouse 1"]),
    _button("Reload", "Reload", ["r", "joystick button 2"]),
    _button("Crouch", "Crouch", ["c", "left ctrl", "joystick button 1"]),
    _button("Sprint", "Sprint", ["left shift", "joystick button 8"]),
    _button("Jump", "Jump", ["space", "joystick button 0"]),
    _button("Lean Left", "Lean Left", ["q"]),
    _button("Lean Right", "Lean Right", ["e"]),
    _button("Use", "Use", ["f", "joystick button 3"]),
    _button("Weapon 1", "Select Weapon 1", ["1"]),
    _button("Weapon 2", "Select Weapon 2", ["2"]),
    _button("Weapon 3", "Select Weapon 3", ["3"]),
    _button("Next Weapon", "Select Next Weapon", ["=", "joystick button 5"]),
    _button("Previous Weapon", "Select Previous Weapon", ["-", "joystick button 4"]),
    {"name": "Heal", "operations": {"component": "uiHandler", "down": ["ConsumeHealthPack"]}, "keys": ["h"]},
    # The desktop HUD's own button: it brings the objective back up.
    _button("Objective", "Objective", ["o"]),
    # The game's pause and back handling listen for the Escape key itself.
    _button("Pause", "escape", ["escape"]),
]

HUD = {
    # Mouse look belongs to a scene with the mission's input record.
    "mission": "InputControl",
    "player": {"component": "FPSPlayer", "health": "hitPoints", "aimingReticle": "aimingReticle",
               "enemyReticle": "enemyAimingReticle", "healthBar": "healthBarImage"},
    "weapons": {"component": "PlayerWeapons", "current": "CurrentWeaponBehaviorComponent"},
    "weapon": {"component": "WeaponBehavior", "unarmed": "unarmed", "meleeDelay": "meleeSwingDelay",
               "semiAuto": "semiAuto", "burstFire": "burstFire", "magazine": "bulletsLeft", "reserve": "ammo",
               "ammoText": "countMagzineBullets"},
    "objective": {"component": "uiHandler", "dialog": "ObjectiveDialogue", "text": "objText"},
    "objectiveText": {"component": "Text", "line": "text"},
    "robberHealth": {"component": "CharacterDamage", "health": "hitPoints"},
    "robberAttack": {"component": "NPCAttack", "shots": "shotsFired", "aim": "rayOrigin"},
}
