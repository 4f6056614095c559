"""What the window draws of every solid thing no builder has given a look of its own.

Run over the finished scene, so every builder keeps to colliders and set-piece wiring: each solid
box collider gets a box of its size, each robber and hostage a capsule, each pick-up a small box;
triggers, the player and the HUD get nothing. An object that carries a renderer, or has a child
named "Look", is drawn by that and gets nothing more. The building's floors, walls and kerbs take
their room's material (scenegen.building_look); anything else a colour by what it is (where it
sits in the scene), so a room reads the same in every mission.
"""

from scenegen import building_look

FURNITURE = [0.45, 0.30, 0.18, 1]
STEEL = [0.55, 0.58, 0.62, 1]
ROBBER = [0.25, 0.10, 0.10, 1]
HOSTAGE = [0.20, 0.40, 0.75, 1]
FIGURE = [0.35, 0.35, 0.35, 1]
PICKUP = [0.20, 0.70, 0.25, 1]
PROP = [0.60, 0.55, 0.30, 1]

ROBBER_LAYERS = (13, 27)
HOSTAGE_LAYER = 26
PLAYER_LAYERS = (11, 20)


def _component(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def _box_colour(path, obj):
    name = obj["name"]
    if "Safe" in name or "Door" in name or "Vault" in name:
        return STEEL
    if path[:2] == ["Bank", "Furniture"]:
        return FURNITURE
    if obj.get("tag") == "Usable":
        return PICKUP
    return PROP


def _has_look(obj):
    if _component(obj, "MeshRenderer") is not None or _component(obj, "ModelRenderer") is not None:
        return True
    return any(child.get("name") == "Look" for child in obj.get("children", []))


def _dress(obj, path):
    here = path + [obj["name"]]
    if obj.get("layer") in PLAYER_LAYERS or obj["name"] in ("Player", "HUD"):
        return
    if not _has_look(obj):
        box = _component(obj, "BoxCollider")
        capsule = _component(obj, "CapsuleCollider")
        if box is not None and not box.get("isTrigger", False):
            material = building_look.surface(here, obj)
            mesh = {"type": "MeshRenderer", "mesh": "box", "size": box.get("size", [1, 1, 1]),
                    "center": box.get("center", [0, 0, 0]),
                    "color": list(building_look.WHITE) if material else _box_colour(here, obj)}
            if material:
                mesh["material"] = material
            obj["components"].append(mesh)
        elif capsule is not None and not capsule.get("isTrigger", False):
            radius = capsule.get("radius", 0.5)
            layer = obj.get("layer")
            colour = ROBBER if layer in ROBBER_LAYERS else HOSTAGE if layer == HOSTAGE_LAYER else FIGURE
            obj["components"].append({
                "type": "MeshRenderer", "mesh": "capsule", "size": [2 * radius, capsule.get("height", 2), 2 * radius],
                "center": capsule.get("center", [0, 0, 0]), "color": colour})
    for child in obj.get("children", []):
        _dress(child, here)


def sun():
    return building_look.sun()


def dress(scene):
    problems = building_look.check_clear(scene)
    if problems:
        raise SystemExit("dressing: props in the way of the missions:\n  " + "\n  ".join(problems))
    for obj in scene["objects"]:
        _dress(obj, [])
    scene["objects"].insert(0, sun())
    return scene
