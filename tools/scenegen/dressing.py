"""What the window draws: a primitive mesh in one colour for every solid thing of the scene.

Run over the finished scene, so every builder keeps to colliders and set-piece wiring: each solid
box collider gets a box of its size, each robber and hostage a capsule, each pick-up a small box;
triggers, the player and the HUD get nothing. Colours go by what the thing is (where it sits in
the scene), so a room reads the same in every mission.
"""

FLOOR_COLOURS = {
    "Street": [0.23, 0.23, 0.25, 1],
    "Lobby": [0.72, 0.66, 0.55, 1],
    "TellerHall": [0.70, 0.62, 0.50, 1],
    "Vault": [0.45, 0.47, 0.50, 1],
    "VaultPassage": [0.50, 0.50, 0.52, 1],
}
FLOOR_DEFAULT = [0.58, 0.56, 0.52, 1]
WALL = [0.86, 0.83, 0.76, 1]
FURNITURE = [0.45, 0.30, 0.18, 1]
STEEL = [0.55, 0.58, 0.62, 1]
KERB = [0.50, 0.50, 0.50, 1]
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
    if path[:2] == ["Bank", "Floors"]:
        return FLOOR_COLOURS.get(name, FLOOR_DEFAULT)
    if path[:2] == ["Bank", "Walls"]:
        return WALL
    if path[:2] == ["Bank", "StreetEdges"]:
        return KERB
    if "Safe" in name or "Door" in name or "Vault" in name:
        return STEEL
    if path[:2] == ["Bank", "Furniture"]:
        return FURNITURE
    if obj.get("tag") == "Usable":
        return PICKUP
    return PROP


def _dress(obj, path):
    here = path + [obj["name"]]
    if obj.get("layer") in PLAYER_LAYERS or obj["name"] in ("Player", "HUD"):
        return
    if _component(obj, "MeshRenderer") is None:
        box = _component(obj, "BoxCollider")
        capsule = _component(obj, "CapsuleCollider")
        if box is not None and not box.get("isTrigger", False):
            obj["components"].append({
                "type": "MeshRenderer", "mesh": "box", "size": box.get("size", [1, 1, 1]),
                "center": box.get("center", [0, 0, 0]), "color": _box_colour(here, obj)})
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
    # Low and from the street side, so the front of every room facing the entrance is lit.
    return {"name": "Sun", "transform": {"position": [0, 30, -30], "rotation": [50, 20, 0]},
            "components": [{"type": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 0.9}]}


def dress(scene):
    for obj in scene["objects"]:
        _dress(obj, [])
    scene["objects"].insert(0, sun())
    return scene
