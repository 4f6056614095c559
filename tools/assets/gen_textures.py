#!/usr/bin/env python3
"""Paints the bank's surface textures into content/textures/ and writes the material library,
content/materials.json.

    /usr/bin/python3 tools/assets/gen_textures.py           write the textures and materials.json
    /usr/bin/python3 tools/assets/gen_textures.py --check   write nothing; exit 1 naming each file
                                                            that differs from what would be written
    ... --content DIR                                        write (or check) DIR instead of content/
    ... --only Marble,Glass                                  only these materials' textures

Every textured material gets an albedo (sRGB; RGBA with coverage for glass), a tangent-space
normal map (green up the picture) taken from the same height field, and a one-channel roughness
map; each picture tiles without a seam over `tileMetres` metres. Flat materials (plastics, chrome,
lamp shades, the people's clothes) are values only. Pictures are checked by their decoded pixels,
materials.json by its bytes. Needs numpy; the same files on every run.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import common  # noqa: E402
import tex_noise  # noqa: E402
import tex_surfaces as surf  # noqa: E402

# name, painter, file stem, size, tileMetres, metallic, transparent
TEXTURED = [
    ("Marble", surf.marble, "marble", 512, 2.0, 0.0, False),
    ("FloorTiles", surf.floor_tiles, "floor_tiles", 512, 1.2, 0.0, False),
    ("Carpet", surf.carpet, "carpet", 512, 1.0, 0.0, False),
    ("Plaster", surf.plaster, "plaster", 512, 2.0, 0.0, False),
    ("WoodPanel", surf.wood_panel, "wood_panel", 512, 1.0, 0.0, False),
    ("Wood", surf.wood, "wood", 512, 1.0, 0.0, False),
    ("BrushedSteel", surf.brushed_steel, "brushed_steel", 512, 1.0, 1.0, False),
    ("PaintedMetal", surf.painted_metal, "painted_metal", 512, 1.0, 0.0, False),
    ("Glass", surf.glass, "glass", 512, 1.0, 0.0, True),
    ("Concrete", surf.concrete, "concrete", 512, 2.0, 0.0, False),
    ("CeilingTiles", surf.ceiling_tiles, "ceiling_tiles", 512, 1.2, 0.0, False),
    ("Asphalt", surf.asphalt, "asphalt", 512, 3.0, 0.0, False),
    ("Pavement", surf.pavement, "pavement", 512, 2.0, 0.0, False),
    ("Brick", surf.brick, "brick", 512, 1.5, 0.0, False),
    ("Fabric", surf.fabric, "fabric", 256, 0.5, 0.0, False),
]

# name, tint (sRGB 0..255), roughness, metallic, emissive (linear)
FLAT = [
    ("Leather", (78, 48, 32), 0.5, 0.0, None),
    ("BlackPlastic", (26, 26, 28), 0.45, 0.0, None),
    ("Chrome", (238, 238, 242), 0.08, 1.0, None),
    ("Brass", (226, 182, 98), 0.3, 1.0, None),
    ("Trim", (76, 66, 58), 0.5, 0.0, None),
    ("WindowFrame", (58, 60, 64), 0.4, 0.7, None),
    ("LampGlow", (255, 250, 240), 0.5, 0.0, (4.0, 3.6, 3.0)),
    ("Screen", (20, 23, 30), 0.2, 0.0, (0.15, 0.2, 0.3)),
    ("AlarmRed", (182, 22, 16), 0.4, 0.0, (0.6, 0.02, 0.0)),
    ("Wires", (212, 132, 92), 0.35, 1.0, None),
    ("Cash", (118, 150, 108), 0.8, 0.0, None),
    ("Leaves", (58, 108, 44), 0.6, 0.0, None),
    ("Pot", (172, 86, 56), 0.85, 0.0, None),
    ("CanisterRed", (172, 20, 20), 0.2, 0.0, None),
    ("Jacket", (38, 38, 41), 0.85, 0.0, None),
    ("Mask", (20, 20, 21), 0.95, 0.0, None),
    ("Gloves", (16, 16, 16), 0.6, 0.0, None),
    ("Gun", (60, 62, 66), 0.4, 1.0, None),
    # Hi-vis dye glows a little under any light: a robber's band reads even in a dark room.
    ("HiVis", (255, 78, 18), 0.7, 0.0, (0.12, 0.03, 0.0)),
    ("Skin", (202, 152, 122), 0.6, 0.0, None),
    ("Shirt", (236, 236, 230), 0.8, 0.0, None),
    ("Trousers", (36, 41, 66), 0.85, 0.0, None),
    ("Hair", (56, 38, 26), 0.7, 0.0, None),
    ("Blouse", (30, 130, 132), 0.7, 0.0, None),
]


def paint(painter, size, tile_metres):
    """The (albedo, normal, roughness) uint8 pictures of one surface."""
    mpp = tile_metres / size
    albedo, height, rough = painter(size, mpp)
    normal = tex_noise.normal_map(height, mpp)
    return common.to_u8(albedo), common.to_u8(normal), common.to_u8(rough)


def _colour(values):
    return [round(float(v), 3) for v in values] + [1.0]


def materials():
    """content/materials.json's entries, textured ones first, in the catalogue's order."""
    out = []
    for name, _, stem, _, tile, metallic, transparent in TEXTURED:
        out.append({"name": name, "albedo": "textures/%s_albedo.png" % stem,
                    "normal": "textures/%s_normal.png" % stem, "roughness": "textures/%s_rough.png" % stem,
                    "tint": _colour((1, 1, 1)), "roughnessScale": 1.0, "metallic": metallic,
                    "emissive": _colour((0, 0, 0)),
                    "tileMetres": tile, "transparent": transparent})
    for name, tint, rough, metallic, emissive in FLAT:
        out.append({"name": name, "albedo": "", "normal": "", "roughness": "",
                    "tint": _colour(v / 255.0 for v in tint), "roughnessScale": rough, "metallic": metallic,
                    "emissive": _colour(emissive or (0, 0, 0)), "tileMetres": 1.0, "transparent": False})
    return out


def materials_json():
    lines = [json.dumps(m, separators=(", ", ": ")) for m in materials()]
    return '{"materials": [\n  ' + ",\n  ".join(lines) + "\n]}\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=common.CONTENT)
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 when a checked-in file differs from what would be written")
    ap.add_argument("--only", default="", help="comma-separated material names")
    args = ap.parse_args(argv)
    only = set(filter(None, args.only.split(",")))
    unknown = only - {t[0] for t in TEXTURED}
    if unknown:
        ap.error("no textured material named %s" % ", ".join(sorted(unknown)))
    out = common.Outputs("gen_textures", args.check)
    folder = os.path.join(args.content, "textures")
    for name, painter, stem, size, tile, _, _ in TEXTURED:
        if only and name not in only:
            continue
        albedo, normal, rough = paint(painter, size, tile)
        out.picture(os.path.join(folder, stem + "_albedo.png"), albedo)
        out.picture(os.path.join(folder, stem + "_normal.png"), normal)
        out.picture(os.path.join(folder, stem + "_rough.png"), rough)
    if not only:
        out.data(os.path.join(args.content, "materials.json"), materials_json())
    return out.finish()


if __name__ == "__main__":
    sys.exit(main())
