#!/usr/bin/env python3
"""Writes the gameplay scene "gamePlay" and the files it uses into content/.

    python3 tools/scenegen/gen_gameplay.py [--content DIR] [--check]

Deterministic: the same sources give the same bytes. The scene holds the mission controller,
the eighteen level objects (all saved inactive), the player rig, the HUD, the sound players,
the NPC registry and the bank building. The ordinary levels come from `scenegen.levels`.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from scenegen import dressing, skeleton, skeleton_assets, skeleton_building, setpiece_levels  # noqa: E402

try:
    from scenegen import levels as ordinary  # noqa: E402
except ImportError:  # the ordinary levels are written separately; a start point stands in
    ordinary = None

HINTS = [
    "HINT: USE HEALTH PACKS TO POWER UP.",
    "HINT: RELOAD YOUR GUN BEFORE ENTERING IN A ROOM.",
    "HINT: DON'T SHOOT THE HOSTAGE.",
    "HINT: HIDE BEHIND THE WALLS AND PILLARS TO AVOID BULLETS.",
    "HINT: SHIELD YOURSELF WHILE RELOADING.",
    "HINT: USE WATCH VIDEO OPTION ON LEVEL FAIL TO CONTINUE PLAYING.",
]

OBJECTIVES = [
    "Take out the Robber without being caught.",
    "Turn off the lights and Get the documents from the vault safely before robbers catch you.",
    "Eliminate the Robbers before they catch you.",
    "Take down the Robbers harassing people to clear the lobby.",
    "Target the Robbers in the stairs to make your way up.",
    "Eliminate the Robbers on First Floor Corridor to secure it.",
    "Take out the Robbers and enter the room.",
    "Take down the robbers before they target you.",
    "Safely rescue the men in 2 rooms",
    "You have the Vault code,Eliminate the Guards and Gangsters.",
    "Locate and clear out the stairs.",
    "Clear the 2nd floor stairs & the corridor.",
    "Recover the 2nd floor and knock off all the robbers.",
    "Some more robbers are left. Get rid of them!",
    "Save the hostage in the given time.",
    "Get back to the first floor while wiping out everyone on the way.",
    "Get rid of the robbers and sound the alarm.",
    "Get rid of the robbers in one go.",
]


def ordinary_level(n):
    if ordinary is None:
        return {"name": "Level%d" % n, "active": False,
                "children": [{"name": "Start", "transform": {"position": [0, 0.02, -9]}}]}
    return ordinary.ordinary_level(n)


def build_scene():
    levels = []
    hud_children = []
    links = {}
    for n in range(skeleton.LEVEL_COUNT):
        if n in setpiece_levels.BUILDERS:
            obj, hud, ln = setpiece_levels.BUILDERS[n]()
            hud_children += hud
            links.update(ln)
            problems = setpiece_levels.check_start_safety(obj)
            if n == 17:
                for stage in obj["children"][1]["children"]:
                    p = stage["children"][0]["transform"]["position"]
                    problems += setpiece_levels.check_start_safety(stage, (p[0], p[2]))
            if problems:
                raise SystemExit("gen_gameplay: robbers the start would meet:\n  " + "\n  ".join(problems))
        else:
            obj = ordinary_level(n)
        if obj.get("name") != "Level%d" % n or obj.get("active", True):
            raise SystemExit("gen_gameplay: level %d's object must be an inactive \"Level%d\"" % (n, n))
        levels.append(obj)
    if ordinary is not None and getattr(ordinary, "TOTAL_CRIMINALS", skeleton.TOTAL_CRIMINALS) != skeleton.TOTAL_CRIMINALS:
        raise SystemExit("gen_gameplay: the ordinary levels count other robber totals than the controller")
    if sum(setpiece_levels.STAGE_COUNTS) != skeleton.TOTAL_CRIMINALS[17]:
        raise SystemExit("gen_gameplay: level 17's stages do not add up to its total")

    gm = skeleton.game_manager(setpiece_levels.STAGE_COUNTS, links["specialLevel"], links["CriminalsLevel2"],
                               links["CutsceneSwitch"],
                               {k: links[k] for k in ("cutScene", "gangster", "bank")},
                               {k: links[k] for k in ("hostage", "criminal")})
    hud = skeleton.hud(hud_children)
    ui = next(c for c in hud["components"] if c["type"] == "uiHandler")
    ui["objectiveTexts"] = list(OBJECTIVES)
    ui["hintTexts"] = list(HINTS)
    return dressing.dress({
        "objects": [
            skeleton_building.building(),
            gm,
            hud,
            skeleton.audio(),
            skeleton.npc_manager(),
            skeleton.player(),
            {"name": "Levels", "children": levels},
        ],
    })


def dump(value, indent=0, width=110):
    """JSON with 2-space indent; any container that fits on one line stays on one line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), dump(v, indent + 2, width))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, value, check=False):
    """Writes one file; with `check`, only compares and returns False when it differs."""
    text = dump(value) + "\n"
    if check:
        try:
            with open(path, encoding="utf-8", newline="\n") as f:
                return f.read() == text
        except OSError:
            return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.dirname(HERE)), "content"))
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 when a checked-in file differs from what would be written")
    args = ap.parse_args(argv)
    outputs = [("scenes/gamePlay.json", build_scene())] + skeleton_assets.files()
    stale = [rel for rel, value in outputs if not write(os.path.join(args.content, rel), value, args.check)]
    for rel in stale:
        sys.stderr.write("gen_gameplay: %s differs from what the generator writes\n" % os.path.join(args.content, rel))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
