#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/epsilon.hpp>
#include <string>

#include "GltfWriter.h"
#include "platform/engine/ModelAsset.h"

namespace sr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-5f)); }

// A folder of its own per test for the files it writes.
class ModelAssetTest : public ::testing::Test {
protected:
    ModelAssetTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("sr-model-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ModelAssetTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path written(GltfWriter& w, const std::string& name = "model.glb") {
        const fs::path file = dir / name;
        EXPECT_TRUE(w.write(file)) << file;
        return file;
    }

    ModelData loaded(const fs::path& file) {
        ModelData data;
        std::string error;
        EXPECT_TRUE(loadModel(file, data, error)) << error;
        return data;
    }

    fs::path dir;
};

// Two parts in two materials on a node tree: every node's transform reaches its vertices, normals
// follow a squashing scale the way a surface does (by the inverse transpose), and each part keeps
// its glTF material's name as the slot.
TEST_F(ModelAssetTest, FlattensTheNodeTreeWithTransformsIntoPartsNamedByMaterial) {
    GltfWriter w;
    const int wood = w.material("Wood");
    const int brass = w.material("Brass");
    // A square tilted 45 degrees about X, so its normal leans between +Y and +Z.
    GltfPrimitive slanted = unitSquare(wood);
    slanted.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, -1}, {0, 1, -1}};
    slanted.normals.assign(4, glm::normalize(glm::vec3(0, 1, 1)));
    const int body = w.node(w.mesh({slanted}, "Body"), glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(1, 2, 1));
    const int handle = w.node(w.mesh({unitSquare(brass)}, "Handle"),
                              glm::vec3(2, 0, 0),
                              glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    w.child(body, handle);
    w.root(body);
    const ModelData m = loaded(written(w));

    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.indices.size(), 12u);
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.parts[0].material, "Wood");
    EXPECT_EQ(m.parts[0].firstIndex, 0u);
    EXPECT_EQ(m.parts[0].indexCount, 6u);
    EXPECT_EQ(m.parts[1].material, "Brass");
    EXPECT_EQ(m.parts[1].firstIndex, 6u);
    EXPECT_EQ(m.parts[1].indexCount, 6u);
    EXPECT_THAT(m.materialSlots(), ElementsAre("Wood", "Brass"));
    // The second part's indices point at its own vertices.
    EXPECT_EQ(m.indices[6], 4u);

    // Body: y stretched twice. Its tilted face now rises 2 for every 1 back, so its normal leans
    // toward +Z: (0, 1, 2) normalised, not the stretched (0, 2, 1).
    EXPECT_THAT(m.vertices[2].position, Near(glm::vec3(1, 2, -1)));
    EXPECT_THAT(m.vertices[0].normal, Near(glm::normalize(glm::vec3(0, 1, 2))));
    // Handle: turned a quarter about Y and moved 2 along X, under the body's stretch.
    EXPECT_THAT(m.vertices[5].position, Near(glm::vec3(2, 0, -1)));
    EXPECT_THAT(m.vertices[6].position, Near(glm::vec3(2, 2, -1)));
    EXPECT_THAT(m.vertices[4].normal, Near(glm::vec3(1, 0, 0)));
    EXPECT_THAT(m.boundsMin, Near(glm::vec3(0, 0, -1)));
    EXPECT_THAT(m.boundsMax, Near(glm::vec3(2, 2, 0)));
}

// Without TANGENT the reader derives the frame from the texture coordinates: the tangent runs
// where u grows, across the normal, and its w says whether v runs along normal x tangent. A
// file's own tangents are kept, turned with their node.
TEST_F(ModelAssetTest, TangentsFollowTheTextureWhereTheFileHasNone) {
    struct Case {
        const char* name;
        std::function<void(GltfPrimitive&)> edit;
        glm::quat rotation;
        glm::vec4 tangent;
    };
    const glm::quat quarterY = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {"u along +x", [](GltfPrimitive&) {}, glm::quat(1, 0, 0, 0), {1, 0, 0, 1}},
        {"u mirrored",
         [](GltfPrimitive& p) {
             p.uvs = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
         },
         glm::quat(1, 0, 0, 0),
         {-1, 0, 0, -1}},
        {"u along +y",
         [](GltfPrimitive& p) {
             p.uvs = {{0, 0}, {0, -1}, {1, -1}, {1, 0}};
         },
         glm::quat(1, 0, 0, 0),
         {0, 1, 0, 1}},
        {"turned node", [](GltfPrimitive&) {}, quarterY, {0, 0, -1, 1}},
        {"no texture coordinates", [](GltfPrimitive& p) { p.uvs.clear(); }, glm::quat(1, 0, 0, 0), {1, 0, 0, 1}},
        {"the file's own",
         [](GltfPrimitive& p) { p.tangents.assign(4, glm::vec4(0, 1, 0, -1)); },
         quarterY,
         {0, 1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfPrimitive square = unitSquare();
        c.edit(square);
        GltfWriter w;
        w.root(w.node(w.mesh({square}), glm::vec3(0), c.rotation));
        const ModelData m = loaded(written(w));
        ASSERT_EQ(m.vertices.size(), 4u);
        for (const ModelVertex& v : m.vertices) {
            EXPECT_THAT(v.tangent, Near(c.tangent));
            EXPECT_NEAR(glm::dot(glm::vec3(v.tangent), v.normal), 0.0f, 1e-5f);
        }
    }
}

// Indices come as bytes, shorts or ints, or not at all (three vertices a triangle); a part with
// no material has the empty slot.
TEST_F(ModelAssetTest, ReadsEveryIndexWidthAndUnindexedTriangles) {
    struct Case {
        const char* name;
        int indexType;
    };
    for (const Case c : {Case{"bytes", TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE},
                         Case{"shorts", TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                         Case{"ints", TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                         Case{"none", 0}}) {
        SCOPED_TRACE(c.name);
        GltfPrimitive square = unitSquare();
        square.indexType = c.indexType;
        if (c.indexType == 0) {
            square.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            square.normals.assign(6, glm::vec3(0, 0, 1));
            square.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        }
        GltfWriter w = GltfWriter::single(square);
        const ModelData m = loaded(written(w));
        ASSERT_EQ(m.indices.size(), 6u);
        ASSERT_EQ(m.parts.size(), 1u);
        EXPECT_EQ(m.parts[0].material, "");
        EXPECT_THAT(m.materialSlots(), ElementsAre(""));
        const glm::vec3 corners[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 6; ++i) EXPECT_THAT(m.vertices[m.indices[i]].position, Near(corners[i])) << i;
    }
}

// A mirroring node turns the faces inside out; the reader swaps corners so the front still winds
// counter-clockwise seen from where the normal points.
TEST_F(ModelAssetTest, AMirroringNodeKeepsTheFrontFaceWinding) {
    GltfWriter w;
    w.root(w.node(w.mesh({unitSquare()}), glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(-1, 1, 1)));
    const ModelData m = loaded(written(w));
    ASSERT_EQ(m.indices.size(), 6u);
    for (std::size_t t = 0; t < 6; t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position;
        const glm::vec3 b = m.vertices[m.indices[t + 1]].position;
        const glm::vec3 c = m.vertices[m.indices[t + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(face, m.vertices[m.indices[t]].normal), 0.0f) << "triangle " << t / 3;
    }
}

// Damaged and foreign files are refused with the file's name and what is wrong, never read past
// their data.
TEST_F(ModelAssetTest, DamagedFilesAreRefusedByNameNotRead) {
    auto good = [&] {
        GltfWriter w = GltfWriter::single(unitSquare());
        return w;
    };
    auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto writeBytes = [](const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& f) { return f; }, "cannot read the file"},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directories(f);
             return f;
         },
         "cannot read the file"},
        {"not glb",
         [&](const fs::path& f) {
             writeBytes(f, "{\"asset\": {\"version\": \"2.0\"}}");
             return f;
         },
         "not a binary glTF file (.glb)"},
        {"truncated",
         [&](const fs::path& f) {
             GltfWriter w = good();
             w.write(f);
             const std::string bytes = bytesOf(f);
             writeBytes(f, bytes.substr(0, bytes.size() / 2));
             return f;
         },
         "truncated"},
        {"cut in its header",
         [&](const fs::path& f) {
             GltfWriter w = good();
             w.write(f);
             writeBytes(f, bytesOf(f).substr(0, 10));
             return f;
         },
         "not a binary glTF file"},
        {"an index past the vertices",
         [&](const fs::path& f) {
             GltfPrimitive p = unitSquare();
             p.indices[4] = 9;
             GltfWriter::single(p).write(f);
             return f;
         },
         "meshes[0] (Mesh).primitives[0]: index 9 (entry 4) is past the 4 vertices"},
        {"no POSITION",
         [&](const fs::path& f) {
             GltfPrimitive p = unitSquare();
             p.positions.clear();
             GltfWriter::single(p).write(f);
             return f;
         },
         "meshes[0] (Mesh).primitives[0]: no POSITION"},
        {"lines",
         [&](const fs::path& f) {
             GltfPrimitive p = unitSquare();
             p.mode = TINYGLTF_MODE_LINE;
             GltfWriter::single(p).write(f);
             return f;
         },
         "meshes[0] (Mesh).primitives[0]: mode lines (only triangles are drawn)"},
        {"an accessor longer than its data",
         [&](const fs::path& f) {
             GltfWriter w = good();
             w.model.accessors[0].count = 4000;
             w.write(f);
             return f;
         },
         "accessors[0]: runs past the end of its buffer view"},
        {"a view past its buffer",
         [&](const fs::path& f) {
             GltfWriter w = good();
             w.model.bufferViews[1].byteLength = 1 << 20;
             w.write(f);
             return f;
         },
         "past the end"},
        {"an outside buffer",
         [&](const fs::path& f) {
             GltfWriter w = good();
             w.model.buffers[0].uri = "outside.bin";
             w.write(f, false);
             return f;
         },
         "names the outside file \"outside.bin\""},
        {"a node loop",
         [&](const fs::path& f) {
             GltfWriter w;
             const int a = w.node(w.mesh({unitSquare()}));
             const int b = w.node(-1);
             w.child(a, b);
             w.child(b, a);
             w.root(a);
             w.write(f);
             return f;
         },
         "nodes[0]: reached twice (a node has one parent)"},
        {"a material that is not there",
         [&](const fs::path& f) {
             GltfWriter::single(unitSquare(3)).write(f);
             return f;
         },
         "material 3"},
        {"no triangles",
         [&](const fs::path& f) {
             // The mesh is there, but no node of the scene holds it.
             GltfWriter w = good();
             w.model.scenes[0].nodes = {w.node(-1)};
             w.write(f);
             return f;
         },
         "holds no triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.make(dir / (std::string(c.name) + ".glb"));
        ModelData m;
        m.indices = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(loadModel(file, m, error));
        EXPECT_THAT(error, StartsWith(file.string() + ": "));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(m.indices.empty() && m.vertices.empty() && m.parts.empty());
    }
}

}  // namespace
}  // namespace sr::test
