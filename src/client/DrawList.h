#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "client/LightList.h"

namespace sr::client {

// What one drawn copy of a mesh carries to the vertex shader beside the mesh itself.
struct InstanceData {
    glm::mat4 model{1};
    // A primitive's size in metres with w = 1: its textures are laid by that size, so a long
    // wall and a short one show the same grain. w = 0 for models, which bring their own mapping.
    glm::vec4 size{0};
    glm::vec4 tint{1};
    std::uint8_t lights[kMaxLightsPerObject] = {
        kNoLight, kNoLight, kNoLight, kNoLight, kNoLight, kNoLight, kNoLight, kNoLight};
};

// One object's part to draw: which program, material and mesh, and its instance data's index.
struct DrawItem {
    std::uint64_t key = 0;
    std::uint32_t instance = 0;
    float depth = 0;  // distance along the view, for the blended list
};

// One instanced draw: `count` instances of one mesh in one material, starting at `first` in the
// order the list was sorted into.
struct Batch {
    int program = 0;
    std::uint32_t material = 0;
    std::uint32_t mesh = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Program first (switching costs most), then material (textures and uniforms), then mesh.
std::uint64_t drawKey(int program, std::uint32_t material, std::uint32_t mesh);
int keyProgram(std::uint64_t key);
std::uint32_t keyMaterial(std::uint64_t key);
std::uint32_t keyMesh(std::uint64_t key);

// Sorts `items` (by key for the solid world; far to near when `backToFront`, for what is
// blended) and writes one batch per run of equal keys into `out` (cleared first). Neither
// vector allocates once it has held as many as this frame needs.
void buildBatches(std::vector<DrawItem>& items, bool backToFront, std::vector<Batch>& out);

}  // namespace sr::client
