/*
 * Loads the models, materials and textures a scene names and keeps them on the GPU under small
 * integer ids. init comes first: it makes the fallback textures, material 0 and the built-in
 * shapes. prepare then gathers a scene's names and loads models before materials, because a
 * model's material slots are known only once it is read. Files are read and decoded on several
 * threads, while GL calls stay on the calling thread, where the context is current. Names that
 * fail are remembered too, so each is reported once and drawn with a fallback or not at all.
 */
#include "client/GpuAssets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>

#include <glm/glm.hpp>

#include "client/DrawList.h"
#include "client/Meshes.h"
#include "platform/engine/ContentPath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ImageAsset.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ModelAsset.h"
#include "platform/engine/ModelRenderer.h"
#include "platform/engine/Scene.h"

namespace sr::client {

using namespace gl;

namespace {

// Anisotropic filtering is an extension to GL 3.3, so these two tokens are passed to GL only after
// init has found it; a driver without it would answer with an error.
constexpr GLenum kMaxAnisotropy = 0x84FE;       // GL_TEXTURE_MAX_ANISOTROPY(_EXT)
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY(_EXT)

// Runs `job(i)` for i in 0..n-1 on up to eight threads: PNG decoding is most of a level's load.
template <class F>
void parallelFor(std::size_t n, F&& job) {
    // With no jobs the thread count below would be 0, and threads - 1 would wrap round to a huge
    // reserve.
    if (n == 0) return;
    // hardware_concurrency may answer 0 when it can't tell, hence the floor of 1. Three jobs on a
    // 16-thread machine use three threads: two from the pool and the caller.
    const std::size_t threads = std::min<std::size_t>({n, 8, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> next{0};
    // The shared counter hands each index to one thread, and a slow job doesn't hold up the rest.
    // Jobs run at the same time, so each may write only to its own slot, and none may let an
    // exception out: on a pool thread that ends the program.
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The threads hold references to this call's locals, so they must be done before it returns.
    // After the join the caller may read the results without a lock.
    for (std::thread& t : pool) t.join();
}

// One level of a mip chain: half the size of the one above, each texel the mean of four.
struct MipLevel {
    int width = 0, height = 0;
    // Rows are packed without padding, which is why makeTexture sets the unpack alignment to 1.
    std::vector<std::uint8_t> pixels;
};

// The whole chain below a picture, made on the loading threads: a software driver makes mipmaps
// on the thread that asks, one texture after another, and that was most of a level's loading.
// Colour in sRGB is averaged in linear light (so a chequer does not darken as it shrinks), a
// normal map's directions are averaged and made unit again, anything else averaged as it is.
std::vector<MipLevel> mipChain(const ImageData& image, bool srgb, bool normals) {
    // Built once, on first use; the language makes other loading threads wait until it is ready.
    // It spares a pow for each colour value read.
    static const std::array<float, 256> toLinear = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.0f;
            t[static_cast<std::size_t>(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    auto encode = [](float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; };
    std::vector<MipLevel> out;
    const int ch = image.channels;
    const std::uint8_t* src = image.pixels.data();
    int w = image.width, h = image.height;
    // Runs until both sides are 1, the full chain GL expects: 5x3 gives 2x1 and then 1x1. A 1x1
    // picture gives an empty chain.
    while (w > 1 || h > 1) {
        MipLevel m;
        m.width = std::max(1, w / 2);
        m.height = std::max(1, h / 2);
        m.pixels.resize(static_cast<std::size_t>(m.width) * m.height * ch);
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                // The clamp matters once a side has shrunk to 1: both samples then fall on the
                // same texel, and the mean is still over four.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                const std::uint8_t* p[4] = {src + (static_cast<std::size_t>(y0) * w + x0) * ch,
                                            src + (static_cast<std::size_t>(y0) * w + x1) * ch,
                                            src + (static_cast<std::size_t>(y1) * w + x0) * ch,
                                            src + (static_cast<std::size_t>(y1) * w + x1) * ch};
                std::uint8_t* d = m.pixels.data() + (static_cast<std::size_t>(y) * m.width + x) * ch;
                float v[4] = {0, 0, 0, 0};
                for (int c = 0; c < ch; ++c) {
                    for (const std::uint8_t* q : p) {
                        // Only the first three channels are sRGB encoded. Alpha is stored as it
                        // is, so it is averaged as it is.
                        v[c] += srgb && c < 3 ? toLinear[q[c]] : static_cast<float>(q[c]) / 255.0f;
                    }
                    v[c] *= 0.25f;
                }
                // Bytes hold -1..1 as 0..1, so the mean is unpacked, made unit length and packed
                // again. Directions (0.6, 0, 0.8) and (-0.6, 0, 0.8) in equal parts average to (0,
                // 0, 0.8), which becomes (0, 0, 1). When directions cancel out there is no length
                // to divide by, and the straight-out normal stands in.
                if (normals && ch >= 3) {
                    glm::vec3 n(v[0] * 2 - 1, v[1] * 2 - 1, v[2] * 2 - 1);
                    const float len = glm::length(n);
                    n = len > 1e-5f ? n / len : glm::vec3(0, 0, 1);
                    v[0] = n.x * 0.5f + 0.5f;
                    v[1] = n.y * 0.5f + 0.5f;
                    v[2] = n.z * 0.5f + 0.5f;
                }
                for (int c = 0; c < ch; ++c) d[c] = toByte(srgb && c < 3 ? encode(v[c]) : v[c]);
            }
        }
        out.push_back(std::move(m));
        // Each level is made from the one just finished, not from the full picture. The pointer is
        // taken from the list because m has been moved from by now.
        src = out.back().pixels.data();
        w = out.back().width;
        h = out.back().height;
    }
    return out;
}

// Uploads a picture with its mipmaps, the caller's when given and otherwise the driver's. The
// texture is still bound on return, and loadMaterials relies on that to set its anisotropy.
GLuint makeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels,
                   const std::vector<MipLevel>* mips = nullptr) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL expects rows to start on 4-byte boundaries by default. A row of 5 RGB texels is 15 bytes,
    // and without this each next row would be read a byte late.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(
        GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (mips) {
        GLint level = 1;
        for (const MipLevel& m : *mips) {
            glTexImage2D(GL_TEXTURE_2D,
                         level++,
                         static_cast<GLint>(internalFormat),
                         m.width,
                         m.height,
                         0,
                         format,
                         GL_UNSIGNED_BYTE,
                         m.pixels.data());
        }
        // Names the last level uploaded, so the texture counts as complete and can be sampled with
        // the mipmap filter below. For 4x4 the levels are 0, 1 and 2, and level has reached 3.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// A core profile no longer gives the extensions as one string, so they are asked for by index.
// Comparing whole names keeps a longer name with the same beginning from matching.
bool hasExtension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

}  // namespace

// Deletes GL objects, so the context they were made in must still be current. A 0 marks something
// never made, such as a texture that failed to load. The two fallback textures are shared by
// materials and are not in textures_, so they are deleted here on their own.
GpuAssets::~GpuAssets() {
    for (auto& [path, t] : textures_) {
        if (t) glDeleteTextures(1, &t);
    }
    if (white_) glDeleteTextures(1, &white_);
    if (flatNormal_) glDeleteTextures(1, &flatNormal_);
    for (GpuModel& m : models_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (primitiveVao_) glDeleteVertexArrays(1, &primitiveVao_);
    if (primitiveVbo_) glDeleteBuffers(1, &primitiveVbo_);
    if (primitiveIbo_) glDeleteBuffers(1, &primitiveIbo_);
}

// Counts the failure even when there is no log to write it to.
void GpuAssets::fail(const std::string& message) {
    ++failures_;
    if (log_) log_->error(message);
}

// Ties a vertex and an index buffer to the attribute layout of ModelVertex. Each pointer call
// records the buffer bound to GL_ARRAY_BUFFER at that moment, and the index buffer binding is
// itself part of the vertex array. Locations 0 to 3 are position, normal, uv and tangent, which
// the shaders must match.
GLuint GpuAssets::makeVertexArray(GLuint vbo, GLuint ibo) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, tangent)));
    // The instance attributes: enabled with their divisor here (vertex array state); the renderer
    // points them at each batch's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Eight locations in a row, each stepping once per instance instead of once per vertex.
    for (GLuint a = kInstanceAttributes; a < kInstanceAttributes + 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound first, so that a later bind of another index buffer doesn't change this vertex
    // array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

// Needs a current context with the entry points loaded, and must run once, before any model or
// material is asked for. The instance buffer is stored early because makeVertexArray uses it.
void GpuAssets::init(const std::filesystem::path& contentDir, GLuint instanceBuffer) {
    contentDir_ = contentDir;
    instanceBuffer_ = instanceBuffer;
    anisotropic_ =
        hasExtension("GL_EXT_texture_filter_anisotropic") || hasExtension("GL_ARB_texture_filter_anisotropic");

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // As a normal this unpacks to almost exactly (0, 0, 1), so a surface without a normal map
    // keeps its own shape.
    const std::uint8_t flat[4] = {128, 128, 255, 255};
    white_ = makeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
    flatNormal_ = makeTexture(1, 1, GL_RGBA8, GL_RGBA, flat);
    GpuMaterial plain;
    plain.name = "";
    plain.albedo = plain.roughness = white_;
    plain.normal = flatNormal_;
    // Must be the first one in: id 0 is what an unknown or empty material name resolves to.
    materials_.push_back(plain);
    materialIds_.emplace("", 0);

    // The primitives share one buffer; each shape is a run of it.
    std::vector<ModelVertex> all;
    std::vector<std::uint32_t> indices;
    // Appends a shape to the shared buffer and returns its mesh id. The shapes come as plain
    // triangle lists, so the indices simply count up, which lets them be drawn by the same indexed
    // path as models. If the first shape had 36 vertices, the second's run would start at index
    // 36. The vertex array isn't made yet, so its 0 is filled in at the end.
    auto append = [&](const std::vector<MeshVertex>& v) {
        const auto first = static_cast<std::uint32_t>(indices.size());
        for (const MeshVertex& x : v) {
            indices.push_back(static_cast<std::uint32_t>(all.size()));
            all.push_back(x);
        }
        meshes_.push_back({0, first, static_cast<std::uint32_t>(v.size())});
        return static_cast<std::uint32_t>(meshes_.size() - 1);
    };
    box_ = append(unitBox());
    sphere_ = append(unitSphere(12, 18));
    cylinder_ = append(unitCylinder(18));
    quad_ = append(unitQuad());
    glGenBuffers(1, &primitiveVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, primitiveVbo_);
    glBufferData(
        GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ModelVertex)), all.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &primitiveIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, primitiveIbo_);
    primitiveVao_ = makeVertexArray(primitiveVbo_, primitiveIbo_);
    // The index buffer is reached through the vertex array that holds it, so that is bound for the
    // upload.
    glBindVertexArray(primitiveVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    // Right only while meshes_ holds nothing but the shapes above; a model's meshes bring their
    // own vertex array.
    for (GpuMesh& m : meshes_) m.vao = primitiveVao_;
}

// Loads what the scene's renderers name and returns the milliseconds it took. Names loaded for an
// earlier scene are kept and not loaded again.
double GpuAssets::prepare(const Scene& scene) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> models, materials;
    scene.forEachObject(
        [&](GameObject& go) {
            if (const auto* m = go.getComponent<MeshRenderer>(); m && !m->material.empty()) {
                materials.push_back(m->material);
            }
            if (const auto* m = go.getComponent<ModelRenderer>(); m && !m->model.empty()) {
                models.push_back(m->model);
                for (const MaterialOverride& o : m->materials) materials.push_back(o.material);
            }
        },
        true);
    std::sort(models.begin(), models.end());
    // loadModels checks names against those already loaded, not against each other, so a path
    // given twice in one call would be loaded twice.
    models.erase(std::unique(models.begin(), models.end()), models.end());
    loadModels(models);
    for (const GpuModel& m : models_) materials.insert(materials.end(), m.slots.begin(), m.slots.end());
    std::sort(materials.begin(), materials.end());
    materials.erase(std::unique(materials.begin(), materials.end()), materials.end());
    loadMaterials(materials);
    // The models' own materials are known now.
    for (GpuModel& m : models_) {
        // slots and materials run side by side; loadModels left each id at 0. The names were
        // loaded just above, so this is a lookup.
        for (std::size_t i = 0; i < m.slots.size(); ++i) m.materials[i] = materialId(m.slots[i]);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Works in two passes: files are read in parallel, each job filling its own place in the three
// lists, and then the results are uploaded one by one. Each path ends up with an entry in models_,
// loaded or not.
void GpuAssets::loadModels(const std::vector<std::string>& paths) {
    std::vector<std::string> todo;
    for (const std::string& p : paths) {
        if (!modelIds_.contains(p)) todo.push_back(p);
    }
    std::vector<ModelData> data(todo.size());
    std::vector<std::string> errors(todo.size());
    // Chars, not bools: vector<bool> packs its flags into shared bytes, and threads setting
    // neighbouring ones would race.
    std::vector<char> ok(todo.size(), 0);
    // Content names files inside its folder only; the check refuses the rest, and so does the
    // window, should such a scene be played anyway.
    parallelFor(todo.size(), [&](std::size_t i) {
        std::filesystem::path file;
        std::string problem;
        if (!resolveContentPath(contentDir_, todo[i], file, problem)) {
            errors[i] = todo[i] + ": " + problem;
            return;
        }
        ok[i] = loadModel(file, data[i], errors[i]);
    });
    for (std::size_t i = 0; i < todo.size(); ++i) {
        GpuModel g;
        const ModelData& d = data[i];
        if (ok[i] && (d.vertices.empty() || d.indices.empty())) {
            ok[i] = false;
            errors[i] = todo[i] + ": the model has no triangles";
        }
        if (!ok[i]) {
            fail(errors[i].empty() ? todo[i] + ": cannot load the model" : errors[i]);
        } else {
            g.ok = true;
            g.bounds = {d.boundsMin, d.boundsMax, false};
            glGenBuffers(1, &g.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(d.vertices.size() * sizeof(ModelVertex)),
                         d.vertices.data(),
                         GL_STATIC_DRAW);
            glGenBuffers(1, &g.ibo);
            g.vao = makeVertexArray(g.vbo, g.ibo);
            glBindVertexArray(g.vao);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                         d.indices.data(),
                         GL_STATIC_DRAW);
            glBindVertexArray(0);
            for (const ModelPart& part : d.parts) {
                // A part outside the index buffer would make the GPU read past its end. With 300
                // indices, a part of 90 starting at 240 reaches 330 and is left out.
                if (part.indexCount == 0 || part.firstIndex + part.indexCount > d.indices.size()) continue;
                // meshes, slots and materials grow together, so one position in the three means
                // the same part.
                meshes_.push_back({g.vao, part.firstIndex, part.indexCount});
                g.meshes.push_back(static_cast<std::uint32_t>(meshes_.size() - 1));
                g.slots.push_back(part.material);
                g.materials.push_back(0);
            }
        }
        // A failed model is stored as well, with ok false, so asking for it again neither rereads
        // the file nor repeats the error.
        models_.push_back(std::move(g));
        modelIds_.emplace(todo[i], static_cast<std::uint32_t>(models_.size() - 1));
    }
}

// Loads materials by name, each name given once. Missing names and the textures they need are
// gathered first, then the pictures are decoded in parallel, uploaded, and last the materials are
// put together from them.
void GpuAssets::loadMaterials(const std::vector<std::string>& names) {
    if (!libraryLoaded_) {
        // Set before the attempt, so a library that can't be read is reported once and not tried
        // again.
        libraryLoaded_ = true;
        std::string error;
        const std::filesystem::path file = contentDir_ / "materials.json";
        if (std::filesystem::exists(file) && !library_.load(file, error)) fail(error);
    }
    struct Job {
        std::string path;
        int channels = 4;
        ImageData image;
        std::vector<MipLevel> mips;
        std::string error;
        bool ok = false;
    };
    std::vector<Job> jobs;
    std::vector<const MaterialDef*> defs;
    for (const std::string& name : names) {
        if (materialIds_.contains(name)) continue;
        const MaterialDef* def = library_.find(name);
        if (!def) {
            fail("materials.json: no material \"" + name + "\"; drawing it plain");
            // Remembering the unknown name as material 0 keeps the message from being repeated at
            // each lookup.
            materialIds_.emplace(name, 0);
            continue;
        }
        defs.push_back(def);
        // The channel count also tells a map's kind from here on: 4 is colour, 3 a normal map, 1
        // roughness. It decides how the mipmaps are averaged and which texture format is used.
        const std::pair<const std::string*, int> maps[] = {{&def->albedo, 4}, {&def->normal, 3}, {&def->roughness, 1}};
        for (const auto& map : maps) {
            const std::string& path = *map.first;
            if (path.empty() || textures_.contains(path)) continue;
            // Two new materials may share a texture that isn't in textures_ yet; this keeps it to
            // one job.
            if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == path; })) continue;
            jobs.push_back({path, map.second, {}, {}, {}, false});
        }
    }
    parallelFor(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        std::filesystem::path file;
        std::string problem;
        if (!resolveContentPath(contentDir_, j.path, file, problem)) {
            j.error = j.path + ": " + problem;
            return;
        }
        j.ok = loadImage(file, j.channels, j.image, j.error);
        if (j.ok) j.mips = mipChain(j.image, j.channels == 4, j.channels == 3);
    });
    for (Job& j : jobs) {
        if (!j.ok) {
            fail(j.error.empty() ? j.path + ": cannot read the texture" : j.error);
            // The 0 marks the texture as tried, and textureOr turns it into the fallback.
            textures_.emplace(j.path, 0);
            continue;
        }
        // Colour is uploaded as sRGB, so the GPU hands the shader linear values. Normals and
        // roughness are plain numbers and must be read as stored.
        GLenum internal = GL_R8, format = GL_RED;
        if (j.channels == 4) {
            internal = GL_SRGB8_ALPHA8;
            format = GL_RGBA;
        } else if (j.channels == 3) {
            internal = GL_RGB8;
            format = GL_RGB;
        }
        const GLuint t = makeTexture(j.image.width, j.image.height, internal, format, j.image.pixels.data(), &j.mips);
        if (anisotropic_ && anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, anisotropy_);
        textures_.emplace(j.path, t);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    auto textureOr = [&](const std::string& path, GLuint fallback) {
        if (path.empty()) return fallback;
        const auto it = textures_.find(path);
        return it != textures_.end() && it->second ? it->second : fallback;
    };
    for (const MaterialDef* def : defs) {
        GpuMaterial m;
        m.name = def->name;
        m.albedo = textureOr(def->albedo, white_);
        m.normal = textureOr(def->normal, flatNormal_);
        m.roughness = textureOr(def->roughness, white_);
        // False when each map fell back, whether it was left empty or failed to load.
        m.textured = m.albedo != white_ || m.normal != flatNormal_ || m.roughness != white_;
        m.tint = {def->tint.r, def->tint.g, def->tint.b, def->tint.a};
        m.emissive = {def->emissive.r, def->emissive.g, def->emissive.b};
        m.roughnessScale = def->roughnessScale;
        m.metallic = def->metallic;
        // Zero or less is no usable tile size, so it becomes 1.
        m.tileMetres = def->tileMetres > 0 ? def->tileMetres : 1.0f;
        m.transparent = def->transparent;
        materials_.push_back(std::move(m));
        materialIds_.emplace(def->name, static_cast<std::uint32_t>(materials_.size() - 1));
    }
}

// Finds a material's id, loading it on the spot when prepare hasn't seen the name. That may read
// files and call GL, so it belongs on the thread that holds the context.
std::uint32_t GpuAssets::materialId(std::string_view name) {
    if (const auto it = materialIds_.find(name); it != materialIds_.end()) return it->second;
    loadMaterials({std::string(name)});
    const auto it = materialIds_.find(name);
    return it != materialIds_.end() ? it->second : 0;
}

// Gives a model's id, or -1 when it could not be loaded; like materialId it loads an unseen one on
// the spot.
int GpuAssets::modelId(std::string_view path) {
    auto it = modelIds_.find(path);
    if (it == modelIds_.end()) {
        loadModels({std::string(path)});
        // loadModels has just appended one entry for this path, even on failure, so the last is
        // the one asked for. The reference holds through the loop because materialId doesn't add
        // to models_.
        GpuModel& m = models_.back();
        for (std::size_t i = 0; i < m.slots.size(); ++i) m.materials[i] = materialId(m.slots[i]);
        it = modelIds_.find(path);
    }
    return models_[it->second].ok ? static_cast<int>(it->second) : -1;
}

void GpuAssets::setAnisotropy(float level) {
    if (!anisotropic_) return;
    GLfloat limit = 1;
    glGetFloatv(kMaxAnisotropyLimit, &limit);
    // Asking for 16 where the driver allows 8 gives 8, and asking for 0 gives 1, which means off.
    level = std::clamp(level, 1.0f, std::max(1.0f, limit));
    if (level == anisotropy_) return;
    anisotropy_ = level;
    // Textures already uploaded are changed here, and later ones take the stored level in
    // loadMaterials. Failed ones have no GL object to change.
    for (const auto& [path, t] : textures_) {
        if (!t) continue;
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, anisotropy_);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace sr::client
