/*
 * Loads a .glb file into one flat set of vertices, indices and parts, with node transforms already
 * applied. loadModel reads the file into memory, checks the container, lets tinygltf parse it, and
 * then has a Flattener walk the nodes depth first from the roots. Each triangle primitive it meets
 * is appended as one part whose indices point into the shared vertex list. A failure anywhere
 * returns false up through the recursion; the first message is kept, and loadModel puts the file
 * name before it and empties the output. Bounds come last, once the vertices are final.
 */
#include "platform/engine/ModelAsset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <limits>
#include <string_view>

namespace sr {

// Distinct names in order of first use: parts with "stone", "wood", "stone" give "stone", "wood".
// A part without a material contributes an empty name.
std::vector<std::string> ModelData::materialSlots() const {
    std::vector<std::string> out;
    for (const ModelPart& p : parts) {
        if (std::find(out.begin(), out.end(), p.material) == out.end()) out.push_back(p.material);
    }
    return out;
}

namespace {

// A model is content the game ships; a file past this is damaged or not a model at all, and
// tinygltf takes its length as a 32-bit count.
constexpr std::uintmax_t kMaxModelBytes = 256u * 1024 * 1024;

// Real models nest a few levels (a body's limbs); a chain deeper than this is a damaged file and
// would run the reader's stack out.
constexpr int kMaxNodeDepth = 256;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;

// Built byte by byte, so the result is little-endian on any host and needs no alignment: 02 00 00
// 00 reads as 2. The casts come before the shifts because a byte would otherwise be promoted to a
// signed int. The caller must make sure that at + 3 lies inside the vector.
std::uint32_t readU32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The container is checked before tinygltf sees it, so a cut or patched header is named plainly
// instead of being read past its end.
std::string glbContainerProblem(const std::vector<unsigned char>& bytes) {
    // The size test has to come first: the 12-byte header must be there before its three words are
    // read.
    if (bytes.size() < 12 || readU32(bytes, 0) != kGlbMagic) return "not a binary glTF file (.glb)";
    const std::uint32_t version = readU32(bytes, 4);
    if (version != 2) return "glTF version " + std::to_string(version) + " (only 2 is read)";
    // Held in 64 bits so the sums below cannot wrap: a patched JSON length of 0xFFFFFFFF plus 20
    // would come out as 19 in 32 bits and pass the check.
    const std::uint64_t length = readU32(bytes, 8);
    // Only a file shorter than its header claims is refused here; extra bytes after the stated
    // length are let through.
    if (length > bytes.size()) {
        return "truncated: the header says " + std::to_string(length) + " bytes, the file has " +
               std::to_string(bytes.size());
    }
    // 20 bytes are the 12-byte header plus the length and type words of the first chunk, which the
    // next two reads need.
    if (length < 20) return "truncated: no JSON chunk";
    const std::uint64_t jsonLength = readU32(bytes, 12);
    if (readU32(bytes, 16) != kChunkJson) return "the first chunk is not JSON";
    if (20 + jsonLength > length) return "truncated: the JSON chunk runs past the end of the file";
    // With a JSON chunk of 100 bytes the next chunk starts at 120, its type word is at 124 and its
    // data begins at 128.
    std::uint64_t at = 20 + jsonLength;
    // The binary chunk is optional, so fewer than 8 remaining bytes simply means there is none. A
    // second chunk of another type is not an error here either.
    if (at + 8 <= length) {
        const std::uint64_t binLength = readU32(bytes, static_cast<std::size_t>(at));
        if (readU32(bytes, static_cast<std::size_t>(at + 4)) == kChunkBin && at + 8 + binLength > length) {
            return "truncated: the binary chunk runs past the end of the file";
        }
    }
    return "";
}

// tinygltf's messages end in newlines and sometimes hold several; one line reads better after
// the file name.
std::string oneLine(std::string text) {
    // Blank lines are dropped and the rest joined, so "bad\r\n\nworse \n" becomes "bad; worse".
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then moves past the size and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) out += (out.empty() ? "" : "; ") + line;
        start = end + 1;
    }
    return out.empty() ? "cannot be read as glTF" : out;
}

// Models carry no pictures (materials come from the library) and name no other files: tinygltf is
// kept from decoding images or opening anything beside the model.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Reporting success without filling the image lets a model with embedded pictures still load.
    return true;
}
// Every name "exists", so tinygltf asks to read it and gets the refusal that says why.
bool anyFileExists(const std::string&, void*) { return true; }
std::string keepPath(const std::string& path, void*) { return path; }
bool refuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // The closing newline keeps this message apart from whatever tinygltf appends after it;
    // oneLine splits on it later.
    if (err) *err += "names the outside file \"" + path + "\" (a model keeps its data inside the .glb)\n";
    return false;
}
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "cannot write files\n";
    return false;
}

// Used for the error text alone; mesh() decides which modes are accepted.
const char* modeName(int mode) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS: return "points";
        case TINYGLTF_MODE_LINE: return "lines";
        case TINYGLTF_MODE_LINE_LOOP: return "line loop";
        case TINYGLTF_MODE_LINE_STRIP: return "line strip";
        case TINYGLTF_MODE_TRIANGLE_STRIP: return "triangle strip";
        case TINYGLTF_MODE_TRIANGLE_FAN: return "triangle fan";
        default: return "unknown";
    }
}

// Walks the node tree and appends what it finds to out. It holds references, so the model and the
// output must outlive it. loadModel fills it as an aggregate, so the order of these members
// matters, and visited must already have one entry per node.
struct Flattener {
    const tinygltf::Model& model;
    ModelData& out;
    std::string error;
    std::vector<bool> visited;

    // Returns false so a check can end with "return fail(...)". The first message wins, because it
    // is the closest to the cause.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // The bytes of an accessor's elements, checked against its view and buffer: a count or offset
    // patched in a damaged file must not send the reader past the data.
    bool elements(int index, int type, const std::string& place, const unsigned char*& data, std::size_t& stride,
                  std::size_t& count, int& componentType) {
        // Accessor, view and buffer indices come from the file, so each is tested before it is
        // used to reach the next object.
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            return fail(place + ": accessor " + std::to_string(index) + " does not exist");
        }
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
        const std::string where = "accessors[" + std::to_string(index) + "]";
        if (a.type != type) return fail(place + ": " + where + " has the wrong element type");
        if (a.sparse.isSparse) return fail(where + ": sparse accessors are not read");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
            return fail(where + ": no buffer view");
        }
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
            return fail("bufferViews[" + std::to_string(a.bufferView) + "]: no buffer");
        }
        const tinygltf::Buffer& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
        // Subtracting after the first comparison avoids adding offset and length, a sum that could
        // wrap for patched values.
        if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset) {
            return fail("bufferViews[" + std::to_string(a.bufferView) + "]: runs past the end of its buffer");
        }
        const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        // tinygltf answers -1 for a type it does not know, which must be caught before the sizes
        // are turned into unsigned numbers.
        if (componentBytes <= 0 || components <= 0) return fail(where + ": unknown component type");
        const std::uint64_t elementBytes = static_cast<std::uint64_t>(componentBytes) * components;
        // A stride of 0 means tightly packed, so three-component floats step by 12 bytes.
        // Interleaved data gives a larger stride.
        const std::uint64_t step = view.byteStride ? view.byteStride : elementBytes;
        if (step < elementBytes) return fail(where + ": elements overlap (stride below the element size)");
        // Compared by division, so a patched count cannot overflow the product.
        if (a.count > 0 && (a.byteOffset > view.byteLength || elementBytes > view.byteLength - a.byteOffset ||
                            (a.count - 1) > (view.byteLength - a.byteOffset - elementBytes) / step)) {
            // The last element needs only its own bytes, not a full stride: in a 44-byte view with
            // 12-byte elements and stride 16, (44 - 12) / 16 = 2, so three elements fit and a
            // fourth is refused.
            return fail(where + ": runs past the end of its buffer view");
        }
        // This points into the model's own buffer, nothing is copied; callers read it at once
        // while the model stays unchanged.
        data = buffer.data.data() + view.byteOffset + a.byteOffset;
        stride = static_cast<std::size_t>(step);
        count = a.count;
        componentType = a.componentType;
        return true;
    }

    // Unpacks an accessor into a plain vector of N-component floats. N and type must agree, as in
    // 3 with VEC3, because elements() checks the range for type while the inner loop reads N
    // components.
    template <int N>
    bool floats(int index, int type, const std::string& place, std::vector<glm::vec<N, float>>& values) {
        const unsigned char* data = nullptr;
        std::size_t stride = 0, count = 0;
        int componentType = 0;
        if (!elements(index, type, place, data, stride, count, componentType)) return false;
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
        // Texture coordinates may come normalised in bytes or shorts; everything else is float.
        const bool normalised = a.normalized && (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                                 componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        if (componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !normalised) {
            return fail(place + ": accessors[" + std::to_string(index) + "] is not float");
        }
        values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* e = data + i * stride;
            for (int c = 0; c < N; ++c) {
                float v = 0;
                if (componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                    // Copied with memcpy because offset and stride come from the file and need not
                    // leave the float aligned.
                    std::memcpy(&v, e + c * 4, 4);
                } else if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    // The full byte range maps onto 0 to 1, so 255 gives exactly 1 and 51 gives
                    // 0.2.
                    v = e[c] / 255.0f;
                } else {
                    std::uint16_t s;
                    std::memcpy(&s, e + c * 2, 2);
                    v = s / 65535.0f;
                }
                // Infinities are refused along with NaN. A single such value would spread through
                // the transforms into the bounds.
                if (!std::isfinite(v)) return fail(place + ": accessors[" + std::to_string(index) + "] holds NaN");
                values[i][c] = v;
            }
        }
        return true;
    }

    // Widens the accessor's indices to 32 bits. Whether they point at existing vertices is checked
    // by mesh(), which knows the vertex count.
    bool indices(int index, const std::string& place, std::vector<std::uint32_t>& values) {
        const unsigned char* data = nullptr;
        std::size_t stride = 0, count = 0;
        int componentType = 0;
        if (!elements(index, TINYGLTF_TYPE_SCALAR, place, data, stride, count, componentType)) return false;
        values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* e = data + i * stride;
            switch (componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: values[i] = e[0]; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, e, 2);
                    values[i] = s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&values[i], e, 4); break;
                default: return fail(place + ": indices are not unsigned bytes, shorts or ints");
            }
        }
        return true;
    }

    // A full matrix takes precedence; otherwise the parts present are combined as translation *
    // rotation * scale, and absent ones count as identity. Scale acts on a point first: with scale
    // 2 and translation 5 along x, x = 1 lands at 7.
    static glm::mat4 localMatrix(const tinygltf::Node& node) {
        if (node.matrix.size() == 16) {
            glm::dmat4 m;
            // glTF and glm both store matrices column by column, so a flat copy is enough. The
            // values are doubles and are narrowed afterwards.
            std::copy(node.matrix.begin(), node.matrix.end(), glm::value_ptr(m));
            return glm::mat4(m);
        }
        glm::mat4 m(1.0f);
        if (node.translation.size() == 3) {
            m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
        }
        if (node.rotation.size() == 4) {
            // glTF writes quaternions x, y, z, w.
            const glm::quat q(static_cast<float>(node.rotation[3]),
                              static_cast<float>(node.rotation[0]),
                              static_cast<float>(node.rotation[1]),
                              static_cast<float>(node.rotation[2]));
            // Normalised because a quaternion that is not of unit length would not give a pure
            // rotation.
            m *= glm::mat4_cast(glm::normalize(q));
        }
        if (node.scale.size() == 3) {
            m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
        }
        return m;
    }

    // Visits a node's own mesh before its children, so parts come out in depth-first order. Roots
    // start at depth 0 with the identity as parent.
    bool node(int index, const glm::mat4& parent, int depth) {
        if (depth > kMaxNodeDepth) return fail("nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
            return fail("a scene or node names node " + std::to_string(index) + ", which does not exist");
        }
        // A node has one parent: a node met twice is a damaged tree, perhaps a loop.
        if (visited[static_cast<std::size_t>(index)]) {
            return fail("nodes[" + std::to_string(index) + "]: reached twice (a node has one parent)");
        }
        // Marked before the children are visited, so a loop leading back here is caught instead of
        // recursing on.
        visited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
        // The parent stands on the left: a point goes through the node's own transform first and
        // its ancestors' after that.
        const glm::mat4 world = parent * localMatrix(n);
        // A negative mesh index marks a node that only groups or moves its children.
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= model.meshes.size()) {
                return fail("nodes[" + std::to_string(index) + "]: mesh " + std::to_string(n.mesh) + " does not exist");
            }
            // Two nodes may share a mesh; each use appends its own transformed copy of the
            // vertices.
            if (!mesh(n.mesh, world)) return false;
        }
        for (int child : n.children) {
            if (!node(child, world, depth + 1)) return false;
        }
        return true;
    }

    // Appends each primitive of the mesh as a part of its own. node() has already checked the
    // index. A primitive is read and validated in full before anything of it is added to out.
    bool mesh(int index, const glm::mat4& world) {
        const tinygltf::Mesh& m = model.meshes[static_cast<std::size_t>(index)];
        const glm::mat3 linear(world);
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns the direction (1, 1, 0) into (0.5, 1, 0), where the plain matrix would tilt it the
        // wrong way.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        // A mirroring transform turns every triangle inside out; swapping two corners keeps the
        // front faces counter-clockwise, and the tangent frame's handedness flips with it.
        const bool mirrored = glm::determinant(linear) < 0;
        for (std::size_t p = 0; p < m.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = m.primitives[p];
            const std::string place = "meshes[" + std::to_string(index) + "]" +
                                      (m.name.empty() ? "" : " (" + m.name + ")") + ".primitives[" + std::to_string(p) +
                                      "]";
            // -1 is tinygltf's value for a mode that was not set, and triangles are the glTF
            // default.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                return fail(place + ": mode " + modeName(prim.mode) + " (only triangles are drawn)");
            }
            // Gives the accessor index of a named attribute, or -1 when the primitive does not
            // have it.
            auto attribute = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            const int positionAt = attribute("POSITION");
            if (positionAt < 0) return fail(place + ": no POSITION");
            const int normalAt = attribute("NORMAL");
            if (normalAt < 0) return fail(place + ": no NORMAL");
            std::vector<glm::vec3> positions, normals;
            std::vector<glm::vec2> uvs;
            std::vector<glm::vec4> tangents;
            if (!floats<3>(positionAt, TINYGLTF_TYPE_VEC3, place + ".POSITION", positions)) return false;
            if (!floats<3>(normalAt, TINYGLTF_TYPE_VEC3, place + ".NORMAL", normals)) return false;
            const std::size_t count = positions.size();
            // The vertex loop below reads these arrays with one shared index, so a shorter one
            // would be read past its end.
            auto sameCount = [&](std::size_t n, const char* name) {
                return n == count || fail(place + ": " + name + " has " + std::to_string(n) + " entries for " +
                                          std::to_string(count) + " positions");
            };
            if (!sameCount(normals.size(), "NORMAL")) return false;
            if (const int at = attribute("TEXCOORD_0"); at >= 0) {
                if (!floats<2>(at, TINYGLTF_TYPE_VEC2, place + ".TEXCOORD_0", uvs) ||
                    !sameCount(uvs.size(), "TEXCOORD_0"))
                    return false;
            }
            if (const int at = attribute("TANGENT"); at >= 0) {
                if (!floats<4>(at, TINYGLTF_TYPE_VEC4, place + ".TANGENT", tangents) ||
                    !sameCount(tangents.size(), "TANGENT"))
                    return false;
            }
            std::vector<std::uint32_t> local;
            if (prim.indices >= 0) {
                if (!indices(prim.indices, place + ".indices", local)) return false;
                // Checked while the indices are still local to the primitive. Once base is added,
                // a bad one could land on a vertex of another primitive unnoticed.
                for (std::size_t i = 0; i < local.size(); ++i) {
                    if (local[i] >= count) {
                        return fail(place + ": index " + std::to_string(local[i]) + " (entry " + std::to_string(i) +
                                    ") is past the " + std::to_string(count) + " vertices");
                    }
                }
            } else {
                // Without indices the vertices are taken in order, three to a triangle.
                local.resize(count);
                for (std::size_t i = 0; i < count; ++i) local[i] = static_cast<std::uint32_t>(i);
            }
            if (local.size() % 3 != 0) {
                return fail(place + ": " + std::to_string(local.size()) + " indices do not make whole triangles");
            }
            if (prim.material >= static_cast<int>(model.materials.size())) {
                return fail(place + ": material " + std::to_string(prim.material) + " does not exist");
            }
            // Indices are 32-bit and count from the start of the shared list, so the limit applies
            // to the total, not to this primitive.
            if (out.vertices.size() + count > std::numeric_limits<std::uint32_t>::max()) {
                return fail(place + ": too many vertices");
            }

            // Shifts the primitive's indices into the shared list: after 24 earlier vertices,
            // local index 5 becomes 29.
            const auto base = static_cast<std::uint32_t>(out.vertices.size());
            for (std::size_t i = 0; i < count; ++i) {
                ModelVertex v;
                v.position = glm::vec3(world * glm::vec4(positions[i], 1.0f));
                const glm::vec3 n = normalMatrix * normals[i];
                // A zero normal, from the file or from a collapsing transform, would turn into NaN
                // if normalised, so it points up instead.
                v.normal = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
                if (!uvs.empty()) v.uv = uvs[i];
                if (!tangents.empty()) {
                    // Tangents lie along the surface and transform as edges do, so they take the
                    // plain matrix and not the one for normals.
                    const glm::vec3 t = linear * glm::vec3(tangents[i]);
                    const float w = (tangents[i].w < 0 ? -1.0f : 1.0f) * (mirrored ? -1.0f : 1.0f);
                    v.tangent = glm::vec4(glm::length(t) > 0 ? glm::normalize(t) : glm::vec3(1, 0, 0), w);
                }
                out.vertices.push_back(v);
            }
            ModelPart part;
            // Taken before the indices are appended, so it marks where this part's range begins.
            part.firstIndex = static_cast<std::uint32_t>(out.indices.size());
            part.indexCount = static_cast<std::uint32_t>(local.size());
            part.material = prim.material >= 0 ? model.materials[static_cast<std::size_t>(prim.material)].name : "";
            for (std::size_t i = 0; i < local.size(); i += 3) {
                // In a mirrored mesh the corners 0, 1, 2 are stored as 0, 2, 1.
                out.indices.push_back(base + local[i]);
                out.indices.push_back(base + (mirrored ? local[i + 2] : local[i + 1]));
                out.indices.push_back(base + (mirrored ? local[i + 1] : local[i + 2]));
            }
            // Must follow the appending of vertices and indices, because it reads both from out.
            // It works on transformed positions, so mirroring shows up in its handedness without a
            // separate flip.
            if (tangents.empty()) computeTangents(base, part.firstIndex, part.indexCount);
            out.parts.push_back(std::move(part));
        }
        return true;
    }

    // Per-triangle directions of increasing u and v, summed at each corner, then made
    // perpendicular to the normal; the handedness says whether v runs along normal x tangent.
    void computeTangents(std::uint32_t firstVertex, std::uint32_t firstIndex, std::uint32_t indexCount) {
        // Takes the vertices from firstVertex to the end of the list as the primitive's own, so it
        // has to run before the next primitive is added.
        const std::size_t n = out.vertices.size() - firstVertex;
        std::vector<glm::vec3> uDir(n, glm::vec3(0)), vDir(n, glm::vec3(0));
        for (std::uint32_t i = firstIndex; i < firstIndex + indexCount; i += 3) {
            const std::uint32_t c[3] = {out.indices[i], out.indices[i + 1], out.indices[i + 2]};
            const ModelVertex& a = out.vertices[c[0]];
            const ModelVertex& b = out.vertices[c[1]];
            const ModelVertex& d = out.vertices[c[2]];
            const glm::vec3 e1 = b.position - a.position, e2 = d.position - a.position;
            const glm::vec2 t1 = b.uv - a.uv, t2 = d.uv - a.uv;
            // Twice the signed area of the triangle in texture space; near zero, the division
            // below would blow up.
            const float det = t1.x * t2.y - t2.x * t1.y;
            if (std::fabs(det) < 1e-12f) continue;  // no texture stretch to follow
            const float r = 1.0f / det;
            // Solves the two edges for the directions of u and v. With t1 = (1, 0) and t2 = (0,
            // 1), det is 1 and the results are simply e1 and e2.
            const glm::vec3 s = (e1 * t2.y - e2 * t1.y) * r;
            const glm::vec3 t = (e2 * t1.x - e1 * t2.x) * r;
            for (std::uint32_t k : c) {
                uDir[k - firstVertex] += s;
                vDir[k - firstVertex] += t;
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            ModelVertex& v = out.vertices[firstVertex + k];
            // Removes the part along the normal: for normal (0, 0, 1) a sum of (1, 0, 1) leaves
            // (1, 0, 0).
            glm::vec3 t = uDir[k] - v.normal * glm::dot(v.normal, uDir[k]);
            if (glm::length(t) < 1e-8f) {
                // No usable texture direction: any axis across the normal keeps the frame whole.
                const glm::vec3 axis = std::fabs(v.normal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
                // The 0.9 limit keeps the chosen axis well away from the normal, so at least about
                // 0.43 of its length remains and the normalising below cannot divide by zero.
                t = axis - v.normal * glm::dot(v.normal, axis);
            }
            t = glm::normalize(t);
            // When no v direction was gathered the dot product is 0 and the handedness falls to
            // +1.
            const float w = glm::dot(glm::cross(v.normal, t), vDir[k]) < 0 ? -1.0f : 1.0f;
            v.tangent = glm::vec4(t, w);
        }
    }
};

}  // namespace

// On success error is empty and out is complete; on failure error holds one message starting with
// the file name, and out is empty rather than half filled.
bool loadModel(const std::filesystem::path& file, ModelData& out, std::string& error) {
    const std::string label = file.string();
    out = ModelData{};
    auto failWith = [&](const std::string& message) {
        error = label + ": " + message;
        out = ModelData{};
        return false;
    };
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || std::filesystem::is_directory(file, ec)) return failWith("cannot read the file");
    // Tested before the buffer is allocated; it also guarantees that the later cast of the size to
    // unsigned int loses nothing.
    if (size > kMaxModelBytes) return failWith("larger than 256 MB (not a model the game ships)");
    std::ifstream in(file, std::ios::binary);
    if (!in) return failWith("cannot read the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and is then refused by the container check as too short for a
    // header.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return failWith("cannot read the file");
    }
    if (std::string problem = glbContainerProblem(bytes); !problem.empty()) return failWith(problem);

    tinygltf::TinyGLTF reader;
    // Both hooks must be in place before the load call, since tinygltf uses them while parsing.
    reader.SetImageLoader(ignoreImage, nullptr);
    reader.SetFsCallbacks(tinygltf::FsCallbacks{anyFileExists, keepPath, refuseRead, refuseWrite, nullptr});
    tinygltf::Model model;
    std::string err, warn;
    if (!reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "")) {
        return failWith(oneLine(err));
    }
    // A required extension can change how the data must be read, so the model is refused.
    // Extensions the file merely lists as used do not stop it.
    if (!model.extensionsRequired.empty()) {
        return failWith("needs the glTF extension " + model.extensionsRequired.front() +
                        ", which the game does not read");
    }

    Flattener flat{model, out, {}, std::vector<bool>(model.nodes.size(), false)};
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // A negative default scene means none was named, and the first is taken. Nodes outside the
        // chosen scene are not loaded.
        const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (static_cast<std::size_t>(scene) >= model.scenes.size()) {
            return failWith("the default scene " + std::to_string(scene) + " does not exist");
        }
        roots = model.scenes[static_cast<std::size_t>(scene)].nodes;
    } else {
        // A file without scenes: every node nobody names as a child is a root.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const tinygltf::Node& n : model.nodes) {
            for (int c : n.children) {
                // Out-of-range children are passed over here; node() reports them when it reaches
                // their parent.
                if (c >= 0 && static_cast<std::size_t>(c) < isChild.size()) isChild[static_cast<std::size_t>(c)] = true;
            }
        }
        for (std::size_t i = 0; i < model.nodes.size(); ++i) {
            // If node 0 has children 1 and 2 and node 3 stands alone, the roots are 0 and 3. Nodes
            // that form a closed loop give no root at all.
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
    }
    // The roots share one Flattener, so a node reachable from two of them is caught by the same
    // visited list.
    for (int root : roots) {
        if (!flat.node(root, glm::mat4(1.0f), 0)) return failWith(flat.error);
    }
    // Past this test there is at least one vertex, because each stored index was checked against
    // its primitive's vertices. The bounds below rely on that.
    if (out.indices.empty()) return failWith("holds no triangles");

    // Starting from the opposite extremes lets the first vertex set both corners.
    out.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    out.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    for (const ModelVertex& v : out.vertices) {
        out.boundsMin = glm::min(out.boundsMin, v.position);
        out.boundsMax = glm::max(out.boundsMax, v.position);
    }
    error.clear();
    return true;
}

}  // namespace sr
