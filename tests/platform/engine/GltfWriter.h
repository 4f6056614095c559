/*
 * Assembles a glTF model in memory and saves it as a binary file. Callers fill in primitives, turn
 * them into a mesh, hang the mesh on a node and make the node a scene root or another node's
 * child. Each step appends to one shared model, and those that create an entry return its index
 * for the next step to take, so the calls run from mesh to node to root and end with write().
 * Vertex and index data go into the single buffer that the constructor sets up.
 */
#pragma once

// Builds small binary glTF files for tests with tinygltf's own writer, so the reader is tested
// against files another implementation wrote.

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace sr::test {

// Attribute arrays hold one entry per vertex, and an empty one leaves its attribute out of the
// file. The lengths are not compared with each other: each array is written with its own count.
struct GltfPrimitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> tangents;
    std::vector<std::uint32_t> indices;
    // TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, _SHORT or _INT; 0 writes no indices at all.
    int indexType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // An index returned by GltfWriter::material(), or -1 for no material.
    int material = -1;
    int mode = TINYGLTF_MODE_TRIANGLES;
};

// A 1 x 1 square in the XY plane from the origin, facing +Z, u along +X and v along +Y.
inline GltfPrimitive unitSquare(int material = -1) {
    GltfPrimitive p;
    p.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    p.normals.assign(4, glm::vec3(0, 0, 1));
    p.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both counterclockwise seen
    // from +Z, so the winding agrees with the normals.
    p.indices = {0, 1, 2, 0, 2, 3};
    p.material = material;
    return p;
}

class GltfWriter {
public:
    tinygltf::Model model;

    GltfWriter() {
        model.asset.version = "2.0";
        // accessor() and root() use buffer 0 and scene 0 without looking, so both must exist
        // before any other call.
        model.buffers.emplace_back();
        model.scenes.emplace_back();
        model.defaultScene = 0;
    }

    int material(const std::string& name) {
        tinygltf::Material m;
        m.name = name;
        model.materials.push_back(m);
        return static_cast<int>(model.materials.size()) - 1;
    }

    // One accessor over `count` elements of raw bytes appended to the single buffer.
    int accessor(const void* data, std::size_t bytes, std::size_t count, int componentType, int type) {
        // Zero padding brings the start of each view to a multiple of 4, because glTF wants an
        // accessor aligned to its component size. After three 16-bit indices (6 bytes) the next
        // view starts at 8.
        auto& buffer = model.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding and before the insert, while the buffer's size is still where
        // this data will begin.
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size()) - 1;
    }

    int mesh(const std::vector<GltfPrimitive>& primitives, const std::string& name = "Mesh") {
        tinygltf::Mesh m;
        m.name = name;
        for (const GltfPrimitive& p : primitives) {
            tinygltf::Primitive out;
            out.mode = p.mode;
            out.material = p.material;
            if (!p.positions.empty()) {
                out.attributes["POSITION"] = floats(p.positions, TINYGLTF_TYPE_VEC3);
                // glTF asks for the bounds of positions; tinygltf writes them as given.
                glm::vec3 lo = p.positions[0], hi = p.positions[0];
                for (const auto& v : p.positions) lo = glm::min(lo, v), hi = glm::max(hi, v);
                // back() is still the position accessor that floats() has just added, so the
                // bounds have to be set before the normals append their own. The unit square gets
                // (0, 0, 0) and (1, 1, 0).
                model.accessors.back().minValues = {lo.x, lo.y, lo.z};
                model.accessors.back().maxValues = {hi.x, hi.y, hi.z};
            }
            if (!p.normals.empty()) out.attributes["NORMAL"] = floats(p.normals, TINYGLTF_TYPE_VEC3);
            if (!p.uvs.empty()) out.attributes["TEXCOORD_0"] = floats(p.uvs, TINYGLTF_TYPE_VEC2);
            if (!p.tangents.empty()) out.attributes["TANGENT"] = floats(p.tangents, TINYGLTF_TYPE_VEC4);
            // With type 0 the field keeps tinygltf's default of -1, which makes the primitive
            // non-indexed.
            if (p.indexType != 0) out.indices = indexAccessor(p.indices, p.indexType);
            m.primitives.push_back(out);
        }
        model.meshes.push_back(m);
        return static_cast<int>(model.meshes.size()) - 1;
    }

    // Takes an index from mesh(), or -1 for a node that only groups or moves its children. Parts
    // of the transform equal to the identity stay empty and so are not written.
    int node(int mesh, glm::vec3 translation = glm::vec3(0), glm::quat rotation = glm::quat(1, 0, 0, 0),
             glm::vec3 scale = glm::vec3(1)) {
        tinygltf::Node n;
        n.name = "Node" + std::to_string(model.nodes.size());  // tinygltf writes a bare node as null
        n.mesh = mesh;
        if (translation != glm::vec3(0)) n.translation = {translation.x, translation.y, translation.z};
        // glTF stores w last while glm's constructor takes it first: the identity is (1, 0, 0, 0)
        // here and 0, 0, 0, 1 in a file.
        if (rotation != glm::quat(1, 0, 0, 0)) n.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
        if (scale != glm::vec3(1)) n.scale = {scale.x, scale.y, scale.z};
        model.nodes.push_back(n);
        return static_cast<int>(model.nodes.size()) - 1;
    }

    // The parent must already have been made, since its entry is looked up at once; the child's
    // index is just stored.
    void child(int parent, int child) { model.nodes[static_cast<std::size_t>(parent)].children.push_back(child); }
    void root(int node) { model.scenes[0].nodes.push_back(node); }

    // A model of one node holding one primitive.
    static GltfWriter single(const GltfPrimitive& p) {
        GltfWriter w;
        // Evaluated from the inside out: mesh 0 goes on node 0, which becomes the only root.
        w.root(w.node(w.mesh({p})));
        return w;
    }

    // With `embedBuffers` false, a buffer that has a uri goes to that file beside the model.
    bool write(const std::filesystem::path& file, bool embedBuffers = true) {
        tinygltf::TinyGLTF writer;
        // The literal flags embed images, turn pretty printing off and choose the binary form. The
        // result is false when the file could not be written.
        return writer.WriteGltfSceneToFile(&model, file.string(), true, embedBuffers, false, true);
    }

private:
    // Copies the vectors' memory as it lies, so V must be tightly packed floats whose number
    // matches `type`, such as 12 bytes for a vec3.
    template <class V>
    int floats(const std::vector<V>& values, int type) {
        return accessor(values.data(), values.size() * sizeof(V), values.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, type);
    }

    int indexAccessor(const std::vector<std::uint32_t>& indices, int type) {
        std::vector<unsigned char> bytes;
        const std::size_t width = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                                  : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                                                                                   : 4;
        for (std::uint32_t i : indices) {
            // Lowest byte first, as glTF requires, whatever the host's order. Keeping the first
            // `width` bytes narrows the value: 300 becomes 2c 01 as a short, but as a byte only 2c
            // (44) is left, so indices must fit their type.
            unsigned char le[4] = {static_cast<unsigned char>(i),
                                   static_cast<unsigned char>(i >> 8),
                                   static_cast<unsigned char>(i >> 16),
                                   static_cast<unsigned char>(i >> 24)};
            bytes.insert(bytes.end(), le, le + width);
        }
        return accessor(bytes.data(), bytes.size(), indices.size(), type, TINYGLTF_TYPE_SCALAR);
    }
};

}  // namespace sr::test
