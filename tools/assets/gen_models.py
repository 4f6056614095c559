#!/usr/bin/env python3
"""Builds every model of the bank from parametric parts and writes it as binary glTF 2.0 into
content/models/.

    /usr/bin/python3 tools/assets/gen_models.py            write content/models/*.glb
    /usr/bin/python3 tools/assets/gen_models.py --check    write nothing; exit 1 naming each file
                                                           that differs from what would be written
    ... --only desk,chair                                  only these models
    ... --content DIR                                      write (or check) DIR/models instead
    ... --preview OUT.png [--cell PIXELS]                  also draw every model (or the --only ones,
                                                           from four sides) into a PNG to look at

Each model is read back after it is made: its chunks, accessor sizes, index ranges, material
names and its bounds against the size, origin and facing the content places it by (within 2 cm),
and its triangle budget. A model that breaks one of those is an error, whatever the mode. The
same bytes on every run: floats are rounded before packing and the JSON keeps a fixed key order.
Needs numpy.
"""

import argparse
import os
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import common  # noqa: E402
import mdl_fixtures as fx  # noqa: E402
import mdl_furniture as fu  # noqa: E402
import mdl_glb  # noqa: E402
import mdl_people as people  # noqa: E402
import mdl_preview  # noqa: E402
import mdl_setpieces as sp  # noqa: E402
from mdl_looks import LOOKS  # noqa: E402

TOLERANCE = 0.02
BUDGET = 6000
PEOPLE_BUDGET = (1500, 4000)


def centred(w, h, d):
    """Bounds of a model standing on its origin in the middle of its footprint."""
    return ((-w / 2, 0.0, -d / 2), (w / 2, h, d / 2))


# file stem, builder, bounds (min, max) in the model's space. Where a part stands out of the size
# the content places the model by (handles off a door's faces, a monitor on a desk, a rail above
# the top step, the rifle held forward), the bounds say so.
MODELS = [
    ("door_leaf", fx.door_leaf, ((-0.011, 0.0, -0.09), (1.0, 2.1, 0.09))),
    ("door_frame", fx.door_frame, ((-0.6, 0.0, -0.162), (0.6, 2.2, 0.162))),
    ("vault_door", sp.vault_door, centred(4.0, 3.0, 0.6)),
    ("vault_wheel", sp.vault_wheel, ((-0.45, -0.45, -0.075), (0.45, 0.45, 0.075))),
    ("teller_counter", fu.teller_counter, centred(3.0, 1.6, 0.8)),
    ("desk", fu.desk, centred(1.6, 1.2, 0.8)),
    ("chair", fu.chair, centred(0.6, 1.0, 0.6)),
    ("locker_body", fu.locker_body, centred(0.6, 1.9, 0.5)),
    ("locker_door", fu.locker_door, ((-0.008, 0.0, -0.015), (0.58, 1.86, 0.05))),
    ("filing_cabinet", fu.filing_cabinet, centred(0.5, 1.3, 0.6)),
    ("alarm_box", sp.alarm_box, ((-0.2, -0.25, 0.0), (0.2, 0.25, 0.15))),
    ("alarm_beacon", sp.alarm_beacon, centred(0.25, 0.3, 0.25)),
    ("circuit_box", sp.circuit_box, ((-0.3, -0.4, 0.0), (0.3, 0.4, 0.2))),
    ("tile_panel", sp.tile_panel, ((-0.25, -0.25, 0.0), (0.25, 0.25, 0.08))),
    ("search_light", sp.search_light, centred(0.8, 2.2, 0.8)),
    ("ceiling_lamp", fx.ceiling_lamp, ((-0.3, -0.06, -0.3), (0.3, 0.0, 0.3))),
    ("pendant_lamp", fx.pendant_lamp, ((-0.25, -0.8, -0.25), (0.25, 0.0, 0.25))),
    ("window", fx.window, ((-1.0, 0.0, -0.15), (1.0, 1.6, 0.15))),
    ("bench", fu.bench, centred(1.8, 0.8, 0.7)),
    ("plant", fu.plant, centred(0.5, 1.4, 0.5)),
    ("deposit_boxes", fu.deposit_boxes, centred(3.0, 2.4, 0.5)),
    ("cash_stack", fu.cash_stack, centred(1.2, 1.0, 0.8)),
    ("gas_canister", sp.gas_canister, centred(0.35, 1.2, 0.35)),
    ("stairs", fx.stairs, ((-1.0, 0.0, -2.5), (1.0, 3.95, 2.5))),
    ("lamp_post", fx.lamp_post, centred(0.4, 5.0, 0.4)),
    ("car", fu.car, centred(1.8, 1.4, 4.4)),
    ("robber", people.robber, ((-0.3, 0.0, -0.25), (0.3, 1.8, 0.8))),
    ("hostage", people.hostage, centred(0.6, 1.2, 0.6)),
    ("hostage_teller", people.hostage_teller, centred(0.6, 1.2, 0.6)),
]
PEOPLE = {"robber", "hostage", "hostage_teller"}
# Figures, the plant and the tripod stand inside their box rather than filling it: only their
# height and their floor must match it.
WITHIN = PEOPLE | {"plant", "search_light"}


def build(name, builder):
    """(glb bytes, mesh) of one model."""
    made = builder()
    mesh, skeleton = made if isinstance(made, tuple) else (made, None)
    return mdl_glb.write(mesh, LOOKS, skeleton), mesh


def verify(name, data, bounds):
    """The problems of one model file as the game would meet them: empty when it is sound."""
    problems = []
    try:
        doc, arrays = mdl_glb.read(data)
    except (mdl_glb.GlbError, ValueError, KeyError) as e:
        return ["%s" % e]
    lo = np.full(3, np.inf)
    hi = np.full(3, -np.inf)
    triangles = 0
    for m_i, mesh in enumerate(doc["meshes"]):
        for p_i, prim in enumerate(mesh["primitives"]):
            where = "meshes[%d].primitives[%d]" % (m_i, p_i)
            attrs = prim["attributes"]
            for need in ("POSITION", "NORMAL", "TANGENT", "TEXCOORD_0"):
                if need not in attrs:
                    problems.append("%s: no %s" % (where, need))
            if problems:
                continue
            pos = arrays[attrs["POSITION"]]
            acc = doc["accessors"][attrs["POSITION"]]
            if list(np.float32(acc["min"])) != list(pos.min(axis=0)) or \
                    list(np.float32(acc["max"])) != list(pos.max(axis=0)):
                problems.append("%s: POSITION min/max do not match its data" % where)
            for key in attrs:
                if len(arrays[attrs[key]]) != len(pos):
                    problems.append("%s: %s has %d entries, POSITION %d"
                                    % (where, key, len(arrays[attrs[key]]), len(pos)))
            nrm = arrays[attrs["NORMAL"]]
            if np.any(np.abs(np.linalg.norm(nrm, axis=1) - 1.0) > 0.002):
                problems.append("%s: normals not of unit length" % where)
            tan = arrays[attrs["TANGENT"]]
            if not np.all(np.isin(tan[:, 3], (-1.0, 1.0))):
                problems.append("%s: tangent w not +-1" % where)
            idx = arrays[prim["indices"]]
            if len(idx) % 3 or (len(idx) and int(idx.max()) >= len(pos)):
                problems.append("%s: indices out of range or not whole triangles" % where)
            triangles += len(idx) // 3
            mat = doc["materials"][prim["material"]]["name"]
            if mat not in LOOKS:
                problems.append("%s: material %r is not one of the library's" % (where, mat))
            lo, hi = np.minimum(lo, pos.min(axis=0)), np.maximum(hi, pos.max(axis=0))
    want_lo, want_hi = np.asarray(bounds[0]), np.asarray(bounds[1])
    if name in WITHIN:
        off = (np.any(lo < want_lo - TOLERANCE) or np.any(hi > want_hi + TOLERANCE)
               or abs(lo[1] - want_lo[1]) > TOLERANCE or abs(hi[1] - want_hi[1]) > TOLERANCE)
    else:
        off = np.any(np.abs(lo - want_lo) > TOLERANCE) or np.any(np.abs(hi - want_hi) > TOLERANCE)
    if off:
        problems.append("bounds %s..%s, the catalogue places it by %s..%s"
                        % (_v(lo), _v(hi), _v(want_lo), _v(want_hi)))
    if name in PEOPLE:
        if not PEOPLE_BUDGET[0] <= triangles <= PEOPLE_BUDGET[1]:
            problems.append("%d triangles, a figure takes %d..%d" % ((triangles,) + PEOPLE_BUDGET))
    elif triangles > BUDGET:
        problems.append("%d triangles, over the budget of %d" % (triangles, BUDGET))
    return problems


def _v(v):
    return "(%s)" % ", ".join("%.3f" % x for x in v)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--only", default="")
    ap.add_argument("--content", default=common.CONTENT)
    ap.add_argument("--preview", default="")
    ap.add_argument("--cell", type=int, default=mdl_preview.CELL, help="preview pixels per view")
    args = ap.parse_args(argv)
    only = [n for n in args.only.split(",") if n]
    names = [m[0] for m in MODELS]
    unknown = [n for n in only if n not in names]
    if unknown:
        sys.stderr.write("gen_models: no model %s (models: %s)\n" % (", ".join(unknown), ", ".join(names)))
        return 2
    out = common.Outputs("gen_models", args.check)
    started = time.perf_counter()
    failed = False
    previews = []
    for name, builder, bounds in MODELS:
        if only and name not in only:
            continue
        data, mesh = build(name, builder)
        path = os.path.join(args.content, "models", name + ".glb")
        for problem in verify(name, data, bounds):
            sys.stderr.write("gen_models: %s: %s\n" % (os.path.relpath(path, common.ROOT), problem))
            failed = True
        out.data(path, data)
        previews.append((name, mesh))
        if not args.check:
            print("%-16s %5d triangles %7d bytes" % (name, mesh.triangle_count(), len(data)))
    if not only:
        folder = os.path.join(args.content, "models")
        made = {n + ".glb" for n in names}
        for extra in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if extra.endswith(".glb") and extra not in made:
                sys.stderr.write("gen_models: %s is not made by the generator (remove it)\n"
                                 % os.path.relpath(os.path.join(folder, extra), common.ROOT))
                failed = True
    if args.preview:
        mdl_preview.save(args.preview, previews, LOOKS, views=4 if only else 1, cell=args.cell)
    status = out.finish()
    if not args.check:
        print("%d models in %.2f s" % (len(previews), time.perf_counter() - started))
    return 1 if failed or status else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
