"""Binary glTF 2.0 (.glb) as the model generator writes it, and a reader for its own files.

One buffer; per primitive one bufferView each for POSITION (with min/max), NORMAL, TANGENT,
TEXCOORD_0 (and JOINTS_0 / WEIGHTS_0 for skinned people) and the indices (uint16 when they fit).
Floats are rounded before packing and the JSON keeps a fixed key order, so the same model is the
same bytes on every run. Materials carry only factors: the textures come from the game's material
library by material name.
"""

import json
import struct

import numpy as np

MAGIC = 0x46546C67  # "glTF"
CHUNK_JSON = 0x4E4F534A
CHUNK_BIN = 0x004E4942
FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
SIZES = {FLOAT: 4, UBYTE: 1, USHORT: 2, UINT: 4}
GENERATOR = "Strongroom tools/assets/gen_models.py"


def _f32(values, decimals):
    # round first, so a last-bit difference of a sine on another machine cannot move the bytes
    return np.round(np.asarray(values, np.float64), decimals).astype("<f4")


def _fval(x):
    """A float32 value for the JSON as the shortest decimal that reads back to it."""
    v = float(np.float32(x))
    for digits in range(6, 10):
        s = float("%.*g" % (digits, v))
        if np.float32(s) == np.float32(v):
            return s
    return v


class _Builder:
    def __init__(self):
        self.bin = bytearray()
        self.views, self.accessors = [], []

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin += data
        self.views.append(view)
        return len(self.views) - 1

    def accessor(self, array, component, kind, target=None, bounds=False):
        view = self.view(array.tobytes(), target)
        acc = {"bufferView": view, "componentType": component, "count": int(len(array)), "type": kind}
        if bounds:
            acc["min"] = [_fval(v) for v in array.min(axis=0)]
            acc["max"] = [_fval(v) for v in array.max(axis=0)]
        self.accessors.append(acc)
        return len(self.accessors) - 1


def _material_json(name, look):
    r, g, b = look["color"]
    pbr = {"baseColorFactor": [_fval(_linear(r)), _fval(_linear(g)), _fval(_linear(b)),
                               _fval(look.get("alpha", 1.0))],
           "metallicFactor": _fval(look.get("metallic", 0.0)),
           "roughnessFactor": _fval(look.get("roughness", 0.6))}
    mat = {"name": name, "pbrMetallicRoughness": pbr}
    if "emissive" in look:
        mat["emissiveFactor"] = [_fval(min(1.0, max(0.0, c))) for c in look["emissive"]]
    if look.get("alpha", 1.0) < 1.0:
        mat["alphaMode"] = "BLEND"
    return mat


def _linear(c):
    c = c / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def write(mesh, looks, skeleton=None):
    """The .glb bytes of `mesh` (mdl_mesh.Mesh). `looks` maps material names to their factors;
    `skeleton`, for people, is a list of (name, parent index or None, head position) joints in
    the model's space: the mesh is then skinned to them, every vertex riding its part's joint."""
    b = _Builder()
    prims = []
    for mat_index, (mat, pos, nrm, uv, tan, tris, joints) in enumerate(mesh.primitives()):
        attrs = {}
        attrs["POSITION"] = b.accessor(_f32(pos, 5), FLOAT, "VEC3", ARRAY_BUFFER, bounds=True)
        attrs["NORMAL"] = b.accessor(_f32(nrm, 4), FLOAT, "VEC3", ARRAY_BUFFER)
        attrs["TANGENT"] = b.accessor(_f32(tan, 4), FLOAT, "VEC4", ARRAY_BUFFER)
        attrs["TEXCOORD_0"] = b.accessor(_f32(uv, 4), FLOAT, "VEC2", ARRAY_BUFFER)
        if skeleton is not None:
            j = np.zeros((len(pos), 4), np.uint8)
            j[:, 0] = joints
            w = np.zeros((len(pos), 4), "<f4")
            w[:, 0] = 1.0
            attrs["JOINTS_0"] = b.accessor(j, UBYTE, "VEC4", ARRAY_BUFFER)
            attrs["WEIGHTS_0"] = b.accessor(w, FLOAT, "VEC4", ARRAY_BUFFER)
        small = len(pos) < 65536
        idx = tris.reshape(-1).astype("<u2" if small else "<u4")
        indices = b.accessor(idx, USHORT if small else UINT, "SCALAR", ELEMENT_ARRAY_BUFFER)
        prims.append({"attributes": attrs, "indices": indices, "material": mat_index, "mode": 4})
    nodes = [{"name": mesh.name, "mesh": 0}]
    roots = [0]
    skins = None
    if skeleton is not None:
        first = len(nodes)
        heads = [np.round(np.asarray(head, float), 5) for _, _, head in skeleton]
        for i, (name, parent, _) in enumerate(skeleton):
            local = heads[i] - (np.zeros(3) if parent is None else heads[parent])
            nodes.append({"name": name, "translation": [_fval(v) for v in local]})
        for i, (name, parent, head) in enumerate(skeleton):
            if parent is None:
                roots.append(first + i)
            else:
                nodes[first + parent].setdefault("children", []).append(first + i)
        inverse = np.zeros((len(skeleton), 16), np.float64)
        for i in range(len(skeleton)):
            m = np.eye(4)
            m[:3, 3] = -heads[i]
            inverse[i] = m.T.reshape(-1)  # column-major
        ibm = b.accessor(_f32(inverse, 5), FLOAT, "MAT4")
        nodes[0]["skin"] = 0
        skins = [{"name": mesh.name + "Skeleton", "inverseBindMatrices": ibm,
                  "skeleton": first, "joints": list(range(first, first + len(skeleton)))}]
    doc = {"asset": {"version": "2.0", "generator": GENERATOR}, "scene": 0,
           "scenes": [{"name": mesh.name, "nodes": roots}], "nodes": nodes,
           "meshes": [{"name": mesh.name, "primitives": prims}],
           "materials": [_material_json(m, looks[m]) for m in mesh.order]}
    if skins:
        doc["skins"] = skins
    doc["accessors"] = b.accessors
    doc["bufferViews"] = b.views
    doc["buffers"] = [{"byteLength": len(b.bin)}]
    js = json.dumps(doc, separators=(",", ":"), ensure_ascii=True).encode("ascii")
    js += b" " * (-len(js) % 4)
    binary = bytes(b.bin) + b"\0" * (-len(b.bin) % 4)
    total = 12 + 8 + len(js) + 8 + len(binary)
    return (struct.pack("<III", MAGIC, 2, total) + struct.pack("<II", len(js), CHUNK_JSON) + js
            + struct.pack("<II", len(binary), CHUNK_BIN) + binary)


# ---------------------------------------------------------------------------------------------
# Reading back


class GlbError(Exception):
    pass


def read(data):
    """(document, {accessor index: numpy array}) of a .glb as `write` makes them; GlbError naming
    what is wrong otherwise."""
    if len(data) < 20:
        raise GlbError("too short for a glTF binary")
    magic, version, total = struct.unpack_from("<III", data, 0)
    if magic != MAGIC or version != 2:
        raise GlbError("not a glTF 2.0 binary")
    if total != len(data):
        raise GlbError("header length %d, file %d bytes" % (total, len(data)))
    at, doc, binary = 12, None, None
    while at + 8 <= len(data):
        length, kind = struct.unpack_from("<II", data, at)
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            raise GlbError("chunk at %d runs past the end" % at)
        if kind == CHUNK_JSON:
            doc = json.loads(body.decode("utf-8"))
        elif kind == CHUNK_BIN:
            binary = body
        at += 8 + length
    if doc is None or binary is None:
        raise GlbError("needs a JSON and a BIN chunk")
    if doc["buffers"][0]["byteLength"] > len(binary):
        raise GlbError("buffer longer than the BIN chunk")
    arrays = {}
    dtypes = {FLOAT: "<f4", UBYTE: "u1", USHORT: "<u2", UINT: "<u4"}
    for i, acc in enumerate(doc["accessors"]):
        view = doc["bufferViews"][acc["bufferView"]]
        width = COMPONENTS[acc["type"]]
        need = acc["count"] * width * SIZES[acc["componentType"]]
        if need != view["byteLength"]:
            raise GlbError("accessors[%d]: %d bytes, its view %d" % (i, need, view["byteLength"]))
        off = view["byteOffset"]
        a = np.frombuffer(binary[off:off + need], dtypes[acc["componentType"]])
        arrays[i] = a.reshape(acc["count"], width) if width > 1 else a
    return doc, arrays
