#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace sr {

// One vertex of a model as the renderer uploads it. Tangents carry the bitangent's sign in w, as
// glTF does, so normal maps made by the asset generator light the right way up.
struct ModelVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
    glm::vec4 tangent{1, 0, 0, 1};
};

// A run of triangles drawn with one material: the glTF material's name is the slot a
// `ModelRenderer` may override.
struct ModelPart {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::string material;
};

// A model flattened into one vertex and index list in the model's own space (every node's
// transform applied), metres, Y up.
struct ModelData {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ModelPart> parts;
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};

    // The material slots in the order they first appear, each once.
    std::vector<std::string> materialSlots() const;
};

// Reads a binary glTF (.glb) file. Triangles only; positions and normals are required, texture
// coordinates default to 0 and tangents are computed where the file has none. False with
// "FILE: message" in `error` when the file is missing, damaged or holds something else.
bool loadModel(const std::filesystem::path& file, ModelData& out, std::string& error);

}  // namespace sr
