#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/Culling.h"
#include "client/Gl.h"
#include "platform/engine/MaterialLibrary.h"

namespace sr {
class Log;
class Scene;
}  // namespace sr

namespace sr::client {

// A library material as the lit programs draw it: its maps on the GPU (the shared white, flat
// or plain ones where it has none) and its constants.
struct GpuMaterial {
    std::string name;
    GLuint albedo = 0, normal = 0, roughness = 0;
    glm::vec4 tint{1};
    glm::vec3 emissive{0};
    float roughnessScale = 0.8f;
    float metallic = 0;
    float tileMetres = 1;
    bool transparent = false;
    bool textured = false;  // has maps of its own; the flat program skips the lookups
};

// A run of indexed triangles in one vertex array.
struct GpuMesh {
    GLuint vao = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A model file on the GPU: one vertex and index buffer, one mesh per material part.
struct GpuModel {
    bool ok = false;
    Aabb bounds;
    std::vector<std::uint32_t> meshes;     // ids of GpuAssets::mesh, one per part
    std::vector<std::string> slots;        // each part's material slot name
    std::vector<std::uint32_t> materials;  // each part's library material (0 = plain)
    GLuint vao = 0, vbo = 0, ibo = 0;
};

// The meshes, models, materials and textures the renderer has on the GPU, each loaded once and
// kept by path or name. Anything that fails to load is logged once, by file, and drawn plain.
class GpuAssets {
public:
    // Vertex attributes: 0..3 per vertex (position, normal, uv, tangent), 4..10 per instance
    // from the renderer's instance buffer.
    static constexpr int kInstanceAttributes = 4;

    GpuAssets() = default;
    ~GpuAssets();
    GpuAssets(const GpuAssets&) = delete;
    GpuAssets& operator=(const GpuAssets&) = delete;

    // Needs the GL context. `instanceBuffer` is bound to the instance attributes of every vertex
    // array made here; the renderer points them at each batch's range.
    void init(const std::filesystem::path& contentDir, GLuint instanceBuffer);
    // Where failures are reported (none: they are only counted).
    void setLog(Log* log) { log_ = log; }

    // Loads every model and material `scene` names, active or not, decoding the textures on
    // several threads. Milliseconds spent.
    double prepare(const Scene& scene);

    // Materials: 0 is the plain one (white, rough); an unknown name logs once and is plain.
    std::uint32_t materialId(std::string_view name);
    const GpuMaterial& material(std::uint32_t id) const { return materials_[id]; }
    // Models by content path: -1 when the file failed (drawn as a placeholder box).
    int modelId(std::string_view path);
    const GpuModel& model(int id) const { return models_[static_cast<std::size_t>(id)]; }
    const GpuMesh& mesh(std::uint32_t id) const { return meshes_[id]; }

    std::uint32_t boxMesh() const { return box_; }
    std::uint32_t sphereMesh() const { return sphere_; }
    std::uint32_t cylinderMesh() const { return cylinder_; }
    std::uint32_t quadMesh() const { return quad_; }

    // Texture filtering at grazing angles, where the driver has it; applied to every texture.
    void setAnisotropy(float level);
    int failures() const { return failures_; }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameMap = std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>>;

    GLuint makeVertexArray(GLuint vbo, GLuint ibo);
    void loadModels(const std::vector<std::string>& paths);
    void loadMaterials(const std::vector<std::string>& names);
    void fail(const std::string& message);

    std::filesystem::path contentDir_;
    Log* log_ = nullptr;
    int failures_ = 0;
    GLuint instanceBuffer_ = 0;
    MaterialLibrary library_;
    bool libraryLoaded_ = false;
    GLuint white_ = 0, flatNormal_ = 0;
    float anisotropy_ = 1;
    bool anisotropic_ = false;
    std::vector<GpuMaterial> materials_;
    NameMap materialIds_;
    std::vector<GpuModel> models_;
    NameMap modelIds_;  // value: index in models_
    std::vector<GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;
    GLuint primitiveVao_ = 0, primitiveVbo_ = 0, primitiveIbo_ = 0;
    std::uint32_t box_ = 0, sphere_ = 0, cylinder_ = 0, quad_ = 0;
};

}  // namespace sr::client
