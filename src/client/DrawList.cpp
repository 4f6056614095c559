/*
 * Packs program, material and mesh into one sortable number and turns a list of draw items into
 * instanced batches. `buildBatches` sorts the caller's list in place, and a batch's `first` is an
 * index into that sorted list, so its order must be kept until the batches are drawn.
 */
#include "client/DrawList.h"

#include <algorithm>

namespace sr::client {

// Program 2, material 5 and mesh 9 give 0x0200000500000009. A program above 8 bits or a material
// above 24 loses its high bits and would share a key with another.
std::uint64_t drawKey(int program, std::uint32_t material, std::uint32_t mesh) {
    return (static_cast<std::uint64_t>(program & 0xFF) << 56) |
           (static_cast<std::uint64_t>(material & 0xFFFFFF) << 32) | mesh;
}

int keyProgram(std::uint64_t key) { return static_cast<int>(key >> 56); }
std::uint32_t keyMaterial(std::uint64_t key) { return static_cast<std::uint32_t>((key >> 32) & 0xFFFFFF); }
std::uint32_t keyMesh(std::uint64_t key) { return static_cast<std::uint32_t>(key & 0xFFFFFFFF); }

void buildBatches(std::vector<DrawItem>& items, bool backToFront, std::vector<Batch>& out) {
    out.clear();
    if (backToFront) {
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.instance < b.instance;
        });
    } else {
        // The instance breaks ties so the order, and so the picture, never depends on the sort.
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.key != b.key ? a.key < b.key : a.instance < b.instance;
        });
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint64_t key = items[i].key;
        // Joins neighbours and nothing else. Blended items in depth order A, A, B, A give three
        // batches, since merging the last A would break that order.
        if (!out.empty() && i > 0 && items[i - 1].key == key) {
            ++out.back().count;
            continue;
        }
        out.push_back({keyProgram(key), keyMaterial(key), keyMesh(key), static_cast<std::uint32_t>(i), 1});
    }
}

}  // namespace sr::client
