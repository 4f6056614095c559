/*
 * Draws a scene with OpenGL 3.3 in a fixed run of passes: shadow maps, half-size occlusion, depth
 * alone, lit opaque surfaces, blended surfaces, what the camera carries, then tone mapping into
 * the window. For each drawn frame gather turns the scene into lights, instances and batches on
 * the CPU; these are uploaded once, and the passes walk the batch lists. init must succeed before
 * anything is drawn, and its GL context must be current for every call that follows, the
 * destructor included. Render targets and shadow maps are made on demand and remade when the size
 * or quality changes.
 */
#include "client/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "client/Culling.h"
#include "platform/engine/ModelRenderer.h"

namespace sr::client {

using namespace gl;

namespace {

// Far rooms fade into this; dense enough to hint depth, light enough not to hide a robber.
constexpr float kFogDensity = 0.012f;
// The scene's ambient colour tints a bounce light this strong from above, and this from below.
constexpr float kSkyAmbient = 0.42f;
constexpr float kGroundAmbient = 0.2f;
// Exposure before the film curve: a room lit by its lamps and ambient sits in the curve's middle.
constexpr float kExposure = 1.1f;
// Where the occlusion looks for nearby surfaces, metres: a chair leg's shadow, a wall corner.
constexpr float kAoRadius = 0.45f;
// The sun's shadow covers this far around the camera's near view, metres.
constexpr float kSunShadowRadius = 22.0f;
// The sun's box is centred this far ahead of the eye, so with a radius of 22 it still reaches
// about 10 metres behind it.
constexpr float kSunShadowAhead = 12.0f;

// After the four vertex inputs, the names follow the order in which bindInstances sets its
// pointers: four model columns, size, tint and the two halves of the light list. Change both
// together, and the count below.
const char* const kLitAttributes[] = {"aPosition",
                                      "aNormal",
                                      "aUv",
                                      "aTangent",
                                      "iModel0",
                                      "iModel1",
                                      "iModel2",
                                      "iModel3",
                                      "iSize",
                                      "iTint",
                                      "iLightsA",
                                      "iLightsB"};
constexpr int kLitAttributeCount = 12;

// GLSL wants #version before anything else, so the defines and the inputs go between it and the
// body. Writing the C++ limits in as defines keeps the shaders' limits equal to the ones used
// here.
std::string withHeader(const char* body, bool textured, const char* inputs = "") {
    std::string s = "#version 330 core\n";
    if (textured) s += "#define TEXTURED 1\n";
    s += "#define SHADOW_LAYERS " + std::to_string(kMaxShadowLayers) + "\n";
    s += "#define MAX_LIGHTS " + std::to_string(kMaxFrameLights) + "\n";
    return s + inputs + body;
}

// The standard sRGB decoding curve, with its straight piece near black. A value of 0.5 comes out
// as about 0.214; values above 1 take the power branch and are not clamped.
float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Content colours are picked by eye on screen (sRGB); lighting adds and multiplies in linear light.
glm::vec4 linearColor(const Color& c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes clip space's -1..1 to a texture's 0..1.
const glm::mat4 kToTexture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));

}  // namespace

Renderer::~Renderer() {
    freeTargets();
    freeShadowMaps();
    // Ids are tested one by one because init can return half way and leave the later ones unmade.
    for (const LitProgram& p : lit_) {
        if (p.id) glDeleteProgram(p.id);
    }
    for (GLuint p : {depthProgram_, aoProgram_, blurProgram_, toneProgram_}) {
        if (p) glDeleteProgram(p);
    }
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (lightUbo_) glDeleteBuffers(1, &lightUbo_);
    if (timerQueries_) glDeleteQueries(2 * kPassCount, &queries_[0][0]);
}

// Builds one variant of the lit program and looks its uniforms up once, so drawing does no lookups
// by name. On failure p.id is 0 and the error has the variant's name put in front.
bool Renderer::buildLit(LitProgram& p, bool textured, std::string& error) {
    const std::string vs = withHeader(kLitVertexShader, textured, kMeshVertexInputs);
    const std::string fs = withHeader(kLitFragmentShader, textured);
    p.id = buildProgram(vs.c_str(), fs.c_str(), kLitAttributes, kLitAttributeCount, error);
    if (!p.id) {
        error = std::string(textured ? "textured" : "flat") + " lit program: " + error;
        return false;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("uViewProjection");
    p.view = at("uView");
    p.tile = at("uTile");
    p.materialTint = at("uMaterialTint");
    p.emissive = at("uEmissive");
    p.surface = at("uSurface");
    p.cameraPosition = at("uCameraPosition");
    p.sunDirection = at("uSunDirection");
    p.sunColor = at("uSunColor");
    p.sunShadow = at("uSunShadow");
    p.skyAmbient = at("uSkyAmbient");
    p.groundAmbient = at("uGroundAmbient");
    p.fogColor = at("uFogColor");
    p.fogDensity = at("uFogDensity");
    p.aoTexel = at("uAoTexel");
    p.shadowTexel = at("uShadowTexel");
    p.lightCap = at("uLightCap");
    p.shadowMatrices = at("uShadowMatrices");
    glUseProgram(p.id);
    // Every sampler on a unit of its own: two sampler types on one unit fail the draw.
    glUniform1i(at("uAlbedo"), 0);
    glUniform1i(at("uNormalMap"), 1);
    glUniform1i(at("uRoughnessMap"), 2);
    glUniform1i(at("uShadowMaps"), 3);
    glUniform1i(at("uAo"), 4);
    // Block binding 0 is the point where drawScene binds lightUbo_. A program without the block
    // reports GL_INVALID_INDEX and needs no binding.
    const GLuint block = glGetUniformBlockIndex(p.id, "LightBlock");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, 0);
    glUseProgram(0);
    return true;
}

// Stops at the first program that fails, with the reason in error; the buffers, assets and queries
// are then not made. The flat variant must be at index 0 of lit_ and the textured one at 1, since
// addDrawable puts that number in the draw key.
bool Renderer::init(const std::filesystem::path& contentDir, std::string& error) {
    contentDir_ = contentDir;
    if (!buildLit(lit_[0], false, error) || !buildLit(lit_[1], true, error)) return false;
    const std::string depthVs = withHeader(kDepthVertexShader, false, kMeshVertexInputs);
    const std::string depthFs = withHeader(kDepthFragmentShader, false);
    depthProgram_ = buildProgram(depthVs.c_str(), depthFs.c_str(), kLitAttributes, kLitAttributeCount, error);
    if (!depthProgram_) return false;
    depthViewProjection_ = glGetUniformLocation(depthProgram_, "uViewProjection");
    const std::string fullVs = withHeader(kFullscreenVertexShader, false);
    auto fullscreen = [&](const char* fragment, const char* what) {
        const std::string fs = withHeader(fragment, false);
        const GLuint p = buildProgram(fullVs.c_str(), fs.c_str(), nullptr, 0, error);
        if (!p) error = std::string(what) + ": " + error;
        return p;
    };
    aoProgram_ = fullscreen(kAoFragmentShader, "occlusion program");
    if (!aoProgram_) return false;
    blurProgram_ = fullscreen(kAoBlurFragmentShader, "occlusion blur program");
    if (!blurProgram_) return false;
    toneProgram_ = fullscreen(kToneMapFragmentShader, "tone-mapping program");
    if (!toneProgram_) return false;
    aoProjection_ = glGetUniformLocation(aoProgram_, "uProjection");
    aoInverse_ = glGetUniformLocation(aoProgram_, "uInverseProjection");
    aoRadius_ = glGetUniformLocation(aoProgram_, "uRadius");
    blurTexel_ = glGetUniformLocation(blurProgram_, "uTexel");
    toneExposure_ = glGetUniformLocation(toneProgram_, "uExposure");
    // These passes read one texture each, from unit 0. A sampler name that a program lacks gives
    // location -1, which glUniform1i ignores, so one loop serves all three.
    for (GLuint p : {aoProgram_, blurProgram_, toneProgram_}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uDepth"), 0);
        glUniform1i(glGetUniformLocation(p, "uSource"), 0);
        glUniform1i(glGetUniformLocation(p, "uHdr"), 0);
    }
    glUseProgram(0);

    // A core profile refuses to draw without a vertex array bound, so the full-screen triangles,
    // which read no attributes, use this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &lightUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, lightUbo_);
    // Storage for the whole block is made once; drawScene then overwrites its contents.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(LightBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // The assets are handed the instance buffer's id, so the buffer has to be generated by now.
    assets_.init(contentDir, instanceVbo_);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    // Timer queries are core in 3.3; a driver that still refuses them leaves the GPU figures at -1.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenQueries(2 * kPassCount, &queries_[0][0]);
    timerQueries_ = glGetError() == GL_NO_ERROR;

    // Room for a busy frame up front. clear keeps a vector's capacity, so a list that does outgrow
    // this pays for it once and not every frame.
    candidates_.reserve(4096);
    instances_.reserve(8192);
    upload_.reserve(16384);
    for (auto* v : {&opaqueItems_, &transparentItems_, &heldItems_, &heldTransparentItems_, &shadowItems_}) {
        v->reserve(8192);
    }
    for (auto* v : {&opaque_, &transparent_, &held_, &heldTransparent_}) v->reserve(1024);
    for (auto& v : shadowBatches_) v.reserve(1024);
    lights_.reserve(512);
    return true;
}

// Works in half-angle tangents, the same scaling drawScene applies to the projection matrix, so
// the two agree. If the camera's tangent is 0.5 and the player's setting has 1.2 times the game's,
// the result is 0.6: about 62 degrees in place of 53. A setting equal to the game's returns the
// camera's own angle.
float Renderer::viewFieldOfView(float cameraFov, float playerFov) {
    const float half = std::tan(glm::radians(cameraFov) * 0.5f) * std::tan(glm::radians(playerFov) * 0.5f) /
                       std::tan(glm::radians(kGameFieldOfView) * 0.5f);
    return glm::degrees(2.0f * std::atan(half));
}

void Renderer::setRenderScale(float scale) {
    // NaN and infinity fall back to full size; clamp alone would let a NaN through.
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
}

// Targets ------------------------------------------------------------------------------------

void Renderer::freeTargets() {
    // Each id is zeroed once deleted, so calling this twice does no harm, and a zero hdrFbo_ is
    // what tells useTargets to build again.
    for (GLuint* f : {&hdrFbo_, &resolveFbo_, &aoDepthFbo_, &aoFbo_[0], &aoFbo_[1]}) {
        if (*f) glDeleteFramebuffers(1, f);
        *f = 0;
    }
    for (GLuint* r : {&hdrColor_, &hdrDepth_}) {
        if (*r) glDeleteRenderbuffers(1, r);
        *r = 0;
    }
    for (GLuint* t : {&resolveTexture_, &aoDepthTexture_, &aoTexture_[0], &aoTexture_[1]}) {
        if (*t) glDeleteTextures(1, t);
        *t = 0;
    }
    targetWidth_ = targetHeight_ = targetSamples_ = 0;
}

namespace {

GLuint makeTargetTexture(GLenum internal, GLenum format, GLenum type, int w, int h, GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    // The texture has a single level, so the filter must be one without mipmaps: with OpenGL's
    // default minifying filter it would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    // Clamped so that a filter reaching past the border does not pick up the opposite edge of the
    // picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

bool complete() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

}  // namespace

bool Renderer::useTargets(int w, int h) {
    // A setting of 1 or less means no multisampling. Asking for 8 where the driver allows 4 gives
    // 4; a driver limit of 1 gives 1, which takes the plain path below.
    const int samples = quality_.msaaSamples > 1 ? std::min(quality_.msaaSamples, std::max(1, maxSamples_)) : 0;
    // Compared with the clamped count and not with the setting, or a driver with a lower limit
    // would have the targets rebuilt on every frame.
    if (hdrFbo_ && w == targetWidth_ && h == targetHeight_ && samples == targetSamples_) return true;
    freeTargets();
    bool ok = true;
    // Half floats keep light brighter than 1 until tone mapping. Without multisampling the scene
    // is drawn straight into this texture; with it, into renderbuffers resolved here later, so the
    // tone pass reads the same texture either way.
    resolveTexture_ = makeTargetTexture(GL_RGBA16F, GL_RGBA, GL_FLOAT, w, h, GL_LINEAR);
    glGenFramebuffers(1, &hdrFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFbo_);
    glGenRenderbuffers(1, &hdrDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, hdrDepth_);
    if (samples > 1) {
        glGenRenderbuffers(1, &hdrColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, hdrColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, hdrColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, hdrDepth_);
        // Depth needs the same sample count as colour, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, hdrDepth_);
    ok = ok && complete();
    if (samples > 1) {
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);
        ok = ok && complete();
    }
    // The occlusion works at half size: a quarter of the pixels, and the blur hides the rest.
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    // The main depth is a renderbuffer, which a shader cannot sample, so the occlusion has a depth
    // texture of its own and draws the solid world into it again.
    aoDepthTexture_ = makeTargetTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, hw, hh, GL_NEAREST);
    glGenFramebuffers(1, &aoDepthFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, aoDepthFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, aoDepthTexture_, 0);
    // With no colour attachment the draw and read buffers have to be none, or the framebuffer may
    // be reported incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    ok = ok && complete();
    // A pass must not read the texture it writes, so there are two: the raw occlusion goes into 0
    // and the blurred one, which the lighting reads, into 1.
    for (int i = 0; i < 2; ++i) {
        aoTexture_[i] = makeTargetTexture(GL_R8, GL_RED, GL_UNSIGNED_BYTE, hw, hh, GL_LINEAR);
        glGenFramebuffers(1, &aoFbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aoTexture_[i], 0);
        ok = ok && complete();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A failure leaves every id and size at zero, so the next frame tries again; until then
    // drawScene shows the plain backdrop.
    if (!ok) {
        freeTargets();
        return false;
    }
    targetWidth_ = w;
    targetHeight_ = h;
    targetSamples_ = samples;
    return true;
}

void Renderer::freeShadowMaps() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
    shadowSize_ = shadowLayersMade_ = 0;
}

bool Renderer::useShadowMaps() {
    // Bounds the map before it is allocated. The lower limit of 64 is also used in gather, where
    // the sun's box is moved in whole texels and has to know their size.
    const int size = std::clamp(quality_.shadowMapSize, 64, 4096);
    const int layers = std::clamp(quality_.maxShadowedLights, 1, kMaxShadowLayers);
    if (shadowTexture_ && size == shadowSize_ && layers == shadowLayersMade_) return true;
    freeShadowMaps();
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY,
                 0,
                 GL_DEPTH_COMPONENT24,
                 size,
                 size,
                 layers,
                 0,
                 GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the outcome of a depth comparison instead of the stored depth, and
    // GL_LINEAR blends neighbouring outcomes, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // Layer 0 is attached only so that completeness can be checked; drawShadows attaches each
    // layer as it draws it.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTexture_, 0, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = complete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        freeShadowMaps();
        return false;
    }
    shadowSize_ = size;
    shadowLayersMade_ = layers;
    return true;
}

// Timer queries ------------------------------------------------------------------------------

void Renderer::readQueries() {
    // Two sets of queries take turns by frameParity_. The set at hand was issued two drawn frames
    // ago, so its results are normally ready and reading them does not stall. One that is not
    // ready is skipped, and the last figure stays.
    if (!timerQueries_) return;
    double* out[kPassCount] = {
        &timings_.gpuShadowMs, &timings_.gpuOpaqueMs, &timings_.gpuTransparentMs, &timings_.gpuPostMs};
    for (int p = 0; p < kPassCount; ++p) {
        if (!queryIssued_[frameParity_][p]) continue;
        GLint available = 0;
        glGetQueryObjectiv(queries_[frameParity_][p], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(queries_[frameParity_][p], GL_QUERY_RESULT, &ns);
        // The first query of a context can come back as a raw timestamp on some drivers (llvmpipe).
        const double ms = static_cast<double>(ns) / 1e6;
        if (ms < 10000) *out[p] = ms;
        queryIssued_[frameParity_][p] = false;
    }
}

void Renderer::beginPass(Pass pass) {
    // Queries of elapsed time cannot overlap, so each pass has to end before the next begins. Both
    // calls use the same parity, which changes only at the end of drawScene.
    if (timerQueries_) glBeginQuery(GL_TIME_ELAPSED, queries_[frameParity_][pass]);
}

void Renderer::endPass(Pass pass) {
    if (!timerQueries_) return;
    glEndQuery(GL_TIME_ELAPSED);
    queryIssued_[frameParity_][pass] = true;
}

// The frame's lists ----------------------------------------------------------------------------

void Renderer::prepareIfNew(Scene& scene) {
    // The name is compared as well as the address, since a later scene can be allocated where a
    // destroyed one stood.
    if (&scene == preparedScene_ && scene.name() == preparedName_) return;
    assets_.setLog(&scene.engine().log());
    timings_.lastPrepareMs = assets_.prepare(scene);
    preparedScene_ = &scene;
    preparedName_ = scene.name();
}

// Appends one instance and returns its index in instances_. A lit one has its lights picked from
// lights_ by its bounds, so that list must have its final order and length before the first call.
// Shadow instances skip the choice, as drawing depth needs no lights.
std::uint32_t Renderer::pushInstance(const glm::mat4& model, const glm::vec4& size, const glm::vec4& tint,
                                     const Aabb& bounds, bool lit) {
    InstanceData d;
    d.model = model;
    d.size = size;
    d.tint = tint;
    if (lit) pickLights(lights_, bounds, frameEye_, lightCap_, d.lights);
    instances_.push_back(d);
    return static_cast<std::uint32_t>(instances_.size() - 1);
}

// Turns one object into draw items, one for each mesh and material it shows. With forShadow set it
// leaves out what casts no shadow and what is blended, which is why that caller can pass null for
// the transparent list.
void Renderer::addDrawable(const Candidate& c, bool forShadow, std::vector<DrawItem>& opaque,
                           std::vector<DrawItem>* transparent, const glm::vec3& eye, const glm::vec3& forward) {
    // Distance along the view direction to the centre of the bounds. All parts of an object share
    // it, so two blended parts of one model are not ordered against each other by depth.
    const float depth = glm::dot(c.bounds.center() - eye, forward);
    auto add = [&](std::uint32_t materialId,
                   std::uint32_t mesh,
                   const glm::mat4& model,
                   const glm::vec4& size,
                   const glm::vec4& tint,
                   std::uint32_t& instance) {
        const GpuMaterial& mat = assets_.material(materialId);
        // The object's alpha and the material's multiply, so a tint of 0.5 makes an opaque
        // material blend. The limit sits just under 1 to leave room for rounding.
        const bool blended = mat.transparent || tint.w * mat.tint.w < 0.999f;
        if (forShadow && blended) return;
        // UINT32_MAX means not made yet. The first part that is really drawn makes the instance
        // and the rest share it, so an object whose parts are all skipped adds nothing.
        if (instance == UINT32_MAX) instance = pushInstance(model, size, tint, c.bounds, !forShadow);
        const DrawItem item{drawKey(mat.textured ? 1 : 0, materialId, mesh), instance, depth};
        if (blended && transparent) {
            transparent->push_back(item);
        } else if (!blended) {
            opaque.push_back(item);
        }
    };
    if (const auto* m = dynamic_cast<const MeshRenderer*>(c.renderer)) {
        if (forShadow && !m->castShadows) return;
        const std::uint32_t material = assets_.materialId(m->material);
        const glm::vec4 tint = linearColor(m->color);
        // The offset is applied outside the size's scaling, so center is in the object's own units
        // and is not multiplied by size.
        const glm::mat4 base = glm::translate(c.world, m->center);
        std::uint32_t instance = UINT32_MAX;
        switch (m->mesh) {
            case PrimitiveMesh::Box:
                // The size is sent beside the matrix as well, because the vertex shader maps a
                // primitive's texture by its size. Models send zeros there.
                add(material, assets_.boxMesh(), glm::scale(base, m->size), glm::vec4(m->size, 1), tint, instance);
                break;
            case PrimitiveMesh::Sphere:
                // A sphere takes its diameter from size.x alone and ignores the other two.
                add(material,
                    assets_.sphereMesh(),
                    glm::scale(base, glm::vec3(m->size.x)),
                    glm::vec4(glm::vec3(m->size.x), 1),
                    tint,
                    instance);
                break;
            case PrimitiveMesh::Quad:
                add(material,
                    assets_.quadMesh(),
                    glm::scale(base, glm::vec3(m->size.x, m->size.y, 1)),
                    glm::vec4(m->size.x, m->size.y, 1, 1),
                    tint,
                    instance);
                break;
            case PrimitiveMesh::Capsule: {
                // A capsule is a cylinder between two caps; a short one is just a sphere.
                const float d = m->size.x;
                // The height includes both caps. A capsule 0.6 wide and 1.8 high has a body of 1.2
                // with caps centred at +0.6 and -0.6, and each cap adds 0.3 beyond the body.
                const float body = std::max(0.0f, m->size.y - d);
                if (body > 0) {
                    add(material,
                        assets_.cylinderMesh(),
                        glm::scale(base, glm::vec3(d, body, d)),
                        glm::vec4(d, body, d, 1),
                        tint,
                        instance);
                }
                for (const float y : {body * 0.5f, -body * 0.5f}) {
                    // Each cap has its own matrix, so it cannot share the body's instance.
                    std::uint32_t cap = UINT32_MAX;
                    add(material,
                        assets_.sphereMesh(),
                        glm::scale(glm::translate(base, {0, y, 0}), glm::vec3(d)),
                        glm::vec4(glm::vec3(d), 1),
                        tint,
                        cap);
                }
                break;
            }
        }
        return;
    }
    // gather makes candidates from two kinds of renderer only, so one that is not a MeshRenderer
    // must be a ModelRenderer and the static cast holds.
    const auto* r = static_cast<const ModelRenderer*>(c.renderer);
    if (forShadow && !r->castShadows) return;
    const glm::vec4 tint = linearColor(r->color);
    const int id = assets_.modelId(r->model);
    std::uint32_t instance = UINT32_MAX;
    if (id < 0) {
        // A model that failed to load stands as a plain metre box where it should be.
        add(0, assets_.boxMesh(), glm::translate(c.world, {0, 0.5f, 0}), glm::vec4(1, 1, 1, 1), tint, instance);
        return;
    }
    const GpuModel& model = assets_.model(id);
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        std::uint32_t material = model.materials[i];
        // The loop does not stop at a match, so of two overrides for the same slot the later one
        // wins.
        for (const MaterialOverride& o : r->materials) {
            if (o.slot == model.slots[i]) material = assets_.materialId(o.material);
        }
        add(material, model.meshes[i], c.world, glm::vec4(0), tint, instance);
    }
}

// Groups the items into batches and lays their instances side by side in upload_, since one
// instanced draw reads a continuous run. An instance shared by several meshes is copied once per
// item.
void Renderer::appendBatches(std::vector<DrawItem>& items, bool backToFront, std::vector<Batch>& out) {
    buildBatches(items, backToFront, out);
    // Taken before the copy: batches count from the start of their own list, and base moves them
    // to their place in the shared buffer. With 300 instances already there, a batch starting at
    // 10 starts at 310.
    const auto base = static_cast<std::uint32_t>(upload_.size());
    for (const DrawItem& item : items) upload_.push_back(instances_[item.instance]);
    for (Batch& b : out) b.first += base;
}

// Builds everything the passes draw. One walk over the scene collects lights and candidates; then
// the lights are cut to the limit and given shadow layers, the light matrices are made, and the
// candidates are tested against the camera and each light. The order matters: instances pick their
// lights as they are pushed, so the light list must be settled by then. The sun is kept apart from
// that list.
void Renderer::gather(Scene& scene, const Camera& cam, const glm::mat4& view, const glm::mat4& viewProjection,
                      const glm::vec3& eye) {
    (void)view;
    candidates_.clear();
    lights_.clear();
    instances_.clear();
    upload_.clear();
    for (auto* v : {&opaqueItems_, &transparentItems_, &heldItems_, &heldTransparentItems_}) v->clear();
    sunColor_ = glm::vec3(0);
    bool sunFound = false, sunShadows = false;
    const Frustum frustum(viewProjection);
    const Transform* camera = &cam.gameObject().transform();
    // Set before any instance is pushed, as pushInstance reads it, and sent to the shaders too by
    // setFrameUniforms.
    lightCap_ = std::clamp(quality_.maxLightsPerObject, 0, kMaxLightsPerObject);

    scene.forEachObject(
        [&](GameObject& go) {
            const Transform& t = go.transform();
            if (const Light* l = go.getComponent<Light>(); l && l->isActiveAndEnabled() && l->intensity > 0) {
                const glm::vec3 radiance = glm::vec3(linearColor(l->color)) * l->intensity;
                if (l->type == LightType::Directional) {
                    // The first enabled directional light in scene order is the sun; later ones
                    // add nothing.
                    if (!sunFound) {
                        sunFound = true;
                        // Negated so that it points from the scene towards the sun, against the
                        // way its light travels.
                        sunDirection_ = -glm::normalize(t.forward());
                        sunColor_ = radiance;
                        sunShadows = l->shadows;
                    }
                } else if (l->range > 0) {
                    LightInfo info;
                    info.type = l->type;
                    info.position = t.position();
                    info.direction = glm::normalize(t.forward());
                    info.radiance = radiance;
                    info.range = l->range;
                    if (l->type == LightType::Spot) {
                        // The cone fades between two angles, kept as cosines. For a spotAngle of
                        // 60, half is 30 degrees: cosOuter is about 0.866 and cosInner, at 22.5
                        // degrees, about 0.924. The inner cosine is the larger one.
                        const float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
                        info.cosOuter = std::cos(half);
                        info.cosInner = std::cos(half * 0.75f);
                    }
                    info.wantsShadow = l->shadows;
                    // A light whose whole reach lies outside the view is dropped here, so it takes
                    // neither a place in the light list nor a shadow layer.
                    if (frustum.intersectsSphere(info.position, info.range)) lights_.push_back(info);
                }
            }
            const auto* mesh = go.getComponent<MeshRenderer>();
            const auto* model = go.getComponent<ModelRenderer>();
            const bool drawMesh = mesh && mesh->isActiveAndEnabled();
            const bool drawModel = model && model->isActiveAndEnabled() && !model->model.empty();
            if (!drawMesh && !drawModel) return;
            bool held = false;
            // Anything at any depth below the camera counts as held. Held items skip the view
            // test, cast no shadows and are drawn in a step of their own after the world.
            for (const Transform* p = t.parent(); p; p = p->parent()) {
                if (p == camera) {
                    held = true;
                    break;
                }
            }
            const glm::mat4 world = t.localToWorldMatrix();
            if (drawMesh) {
                candidates_.push_back(
                    {mesh, world, transformBounds(primitiveBounds(mesh->mesh, mesh->size, mesh->center), world), held});
            }
            if (drawModel) {
                const int id = assets_.modelId(model->model);
                const Aabb local = id >= 0 ? assets_.model(id).bounds : Aabb{{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, false};
                candidates_.push_back({model, world, transformBounds(local, world), held});
            }
        },
        false);

    // More lights in view than the shaders hold: the nearest win.
    if (lights_.size() > static_cast<std::size_t>(kMaxFrameLights)) {
        // Ranks by the distance to the edge of a light's reach, not to its centre: one 10 metres
        // off with a range of 6 scores 4 and beats one at 7 metres with a range of 2, which scores
        // 5. Only the split is needed, so nth_element does the work of a full sort for less.
        std::nth_element(lights_.begin(),
                         lights_.begin() + kMaxFrameLights,
                         lights_.end(),
                         [&](const LightInfo& a, const LightInfo& b) {
                             return glm::length(a.position - eye) - a.range < glm::length(b.position - eye) - b.range;
                         });
        lights_.resize(kMaxFrameLights);
    }
    const bool shadows = quality_.shadowMapSize > 0 && quality_.maxShadowedLights > 0;
    const int slots = shadows ? std::min(quality_.maxShadowedLights, kMaxShadowLayers) : 0;
    int layers = assignShadowLayers(lights_, eye, slots);
    sunShadowLayer_ = -1;
    // Local lights are served first; the sun gets a layer only when they leave one free. With a
    // single slot, one shadowed lamp is enough to leave the sun without a shadow map.
    if (sunFound && sunShadows && layers < slots) sunShadowLayer_ = layers++;
    shadowLayers_ = layers;

    // Light matrices: a perspective from each shadowed spot, and an orthographic box for the sun
    // around what the camera sees nearby, moved in whole texels so its edges never crawl.
    std::array<glm::mat4, kMaxShadowLayers> lightViewProjection{};
    for (const LightInfo& l : lights_) {
        if (l.shadowLayer < 0) continue;
        // lookAt fails when up is parallel to the view direction, so a lamp pointing nearly
        // straight down or up takes the X axis.
        const glm::vec3 up = std::fabs(l.direction.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // acos gives back the half angle, and the extra 5 percent keeps lookups at the cone's rim
        // inside the map: a 60 degree spot gets 63. The cap holds because a perspective breaks
        // down as it nears 180 degrees.
        const float fov = std::min(2.0f * std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f)) * 1.05f, glm::radians(170.0f));
        const glm::mat4 vp =
            glm::perspective(fov, 1.0f, 0.05f, l.range) * glm::lookAt(l.position, l.position + l.direction, up);
        lightViewProjection[static_cast<std::size_t>(l.shadowLayer)] = vp;
    }
    if (sunShadowLayer_ >= 0) {
        const glm::vec3 forward = cam.gameObject().transform().forward();
        const glm::vec3 center = eye + forward * kSunShadowAhead;
        const glm::vec3 up = std::fabs(sunDirection_.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const float r = kSunShadowRadius;
        // The sun's viewpoint stands 60 metres back from the centre. With a far plane of 140, the
        // box reaches 80 metres past the centre.
        const glm::mat4 lightView = glm::lookAt(center + sunDirection_ * 60.0f, center, up);
        glm::mat4 proj = glm::ortho(-r, r, -r, r, 0.1f, 140.0f);
        // Clip space runs from -1 to 1, so half the map's size is the number of texels in one
        // unit.
        const float half = static_cast<float>(std::max(64, quality_.shadowMapSize)) * 0.5f;
        const glm::vec4 origin = proj * lightView * glm::vec4(0, 0, 0, 1);
        // Shifts the projection until the world's origin falls on a whole texel. In a map of 1024,
        // an origin.x of 0.1003 is about 51.35 texels, so the box moves back by 0.35 of a texel.
        // Without this, still shadows would shimmer as the camera moves.
        proj[3][0] += (std::round(origin.x * half) - origin.x * half) / half;
        proj[3][1] += (std::round(origin.y * half) - origin.y * half) / half;
        lightViewProjection[static_cast<std::size_t>(sunShadowLayer_)] = proj * lightView;
    }
    for (int i = 0; i < layers; ++i) {
        // Kept in texture space, ready for the lighting's lookup; drawShadows takes the texture
        // step off again to get the matrix it draws with.
        shadowMatrices_[static_cast<std::size_t>(i)] = kToTexture * lightViewProjection[static_cast<std::size_t>(i)];
    }

    const glm::vec3 forward = cam.gameObject().transform().forward();
    for (const Candidate& c : candidates_) {
        // Held items go to lists of their own and are not tested against the frustum, so a weapon
        // close to the near plane is not culled.
        if (c.held) {
            addDrawable(c, false, heldItems_, &heldTransparentItems_, eye, forward);
        } else if (frustum.intersects(c.bounds)) {
            addDrawable(c, false, opaqueItems_, &transparentItems_, eye, forward);
        }
    }
    // All lists share one upload_ buffer, each appended behind the last, so a single upload serves
    // every pass.
    appendBatches(opaqueItems_, false, opaque_);
    appendBatches(transparentItems_, true, transparent_);
    appendBatches(heldItems_, false, held_);
    appendBatches(heldTransparentItems_, true, heldTransparent_);
    for (int i = 0; i < layers; ++i) {
        shadowItems_.clear();
        const Frustum lightFrustum(lightViewProjection[static_cast<std::size_t>(i)]);
        for (const Candidate& c : candidates_) {
            // Tested against the light's view and not the camera's: something behind the player
            // can still throw its shadow into the picture.
            if (!c.held && lightFrustum.intersects(c.bounds)) addDrawable(c, true, shadowItems_, nullptr, eye, forward);
        }
        appendBatches(shadowItems_, false, shadowBatches_[static_cast<std::size_t>(i)]);
    }
    // Layers not used this frame would otherwise keep old batches, whose offsets no longer fit the
    // new buffer.
    for (std::size_t i = static_cast<std::size_t>(layers); i < shadowBatches_.size(); ++i) shadowBatches_[i].clear();

    // The lights' uniform block.
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        // Filled in the order of lights_, the list from which the instances picked their lights.
        // Entries past the end keep old values.
        const LightInfo& l = lights_[i];
        lightBlock_.positionRange[i] = glm::vec4(l.position, l.range);
        lightBlock_.directionCos[i] = glm::vec4(l.direction, l.cosOuter);
        lightBlock_.color[i] = glm::vec4(l.radiance, 0);
        // In order: the inner cosine, the shadow layer (negative for none), and 1 for a spot or 0
        // for a point light.
        lightBlock_.params[i] =
            glm::vec4(l.cosInner, static_cast<float>(l.shadowLayer), l.type == LightType::Spot ? 1.0f : 0.0f, 0);
    }
}

// Drawing ------------------------------------------------------------------------------------

void Renderer::bindInstances(GLuint vao, std::uint32_t first) {
    // Points the instance attributes of a mesh's vertex array at the batch's first instance.
    // OpenGL 3.3 has no draw call that takes a starting instance, so the offset goes into the
    // pointers, and they must be set again before each draw.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    const GLuint a = GpuAssets::kInstanceAttributes;
    for (GLuint c = 0; c < 4; ++c) {
        // A matrix takes four attributes of four floats, so its columns lie 16 bytes apart.
        glVertexAttribPointer(a + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, model) + c * 16));
    }
    glVertexAttribPointer(a + 4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, size)));
    glVertexAttribPointer(a + 5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, tint)));
    glVertexAttribIPointer(a + 6, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(InstanceData, lights)));
    glVertexAttribIPointer(a + 7, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(InstanceData, lights) + 4));
}

// Draws a batch list in order, changing program and material only where they differ from the batch
// before. With depthOnly set it touches neither, so the caller must have the depth program and its
// matrix in place.
void Renderer::drawBatches(const std::vector<Batch>& batches, bool depthOnly) {
    int program = -1;
    std::uint32_t material = UINT32_MAX;
    for (const Batch& b : batches) {
        if (!depthOnly) {
            const LitProgram& p = lit_[b.program];
            if (b.program != program) {
                glUseProgram(p.id);
                program = b.program;
                // Uniforms belong to a program, so after a switch the material must be sent again
                // even when its id is the same.
                material = UINT32_MAX;
            }
            if (b.material != material) {
                material = b.material;
                const GpuMaterial& m = assets_.material(material);
                // Material tints go through the same sRGB conversion as object colours, so the two
                // can be multiplied in the shader.
                const glm::vec4 tint = linearColor(Color{m.tint.x, m.tint.y, m.tint.z, m.tint.w});
                glUniform4f(p.materialTint, tint.x, tint.y, tint.z, tint.w);
                glUniform3f(p.emissive, m.emissive.x, m.emissive.y, m.emissive.z);
                glUniform2f(p.surface, m.roughnessScale, m.metallic);
                glUniform1f(p.tile, m.tileMetres);
                // Flat materials leave the texture units as they are, since their program is built
                // without TEXTURED.
                if (m.textured) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, m.albedo);
                    glActiveTexture(GL_TEXTURE1);
                    glBindTexture(GL_TEXTURE_2D, m.normal);
                    glActiveTexture(GL_TEXTURE2);
                    glBindTexture(GL_TEXTURE_2D, m.roughness);
                }
            }
        }
        const GpuMesh& mesh = assets_.mesh(b.mesh);
        bindInstances(mesh.vao, b.first);
        // The last two arguments are a byte offset, four bytes to each 32-bit index, and the
        // number of instances.
        glDrawElementsInstanced(GL_TRIANGLES,
                                static_cast<GLsizei>(mesh.indexCount),
                                GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<std::size_t>(mesh.firstIndex) * 4),
                                static_cast<GLsizei>(b.count));
        ++timings_.drawCalls;
        timings_.triangles += static_cast<long long>(mesh.indexCount / 3) * b.count;
    }
}

void Renderer::drawShadows() {
    // Clearing the count here makes setFrameUniforms send no sun layer and no shadow matrices for
    // this frame.
    if (shadowLayers_ == 0 || !useShadowMaps()) {
        shadowLayers_ = 0;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glUseProgram(depthProgram_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Slope-scaled bias: steep surfaces (a floor seen by a low spot) get more, so no acne; the
    // lit side's normal offset keeps it small enough that nothing floats off its shadow.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (int i = 0; i < shadowLayers_; ++i) {
        // One framebuffer serves all layers. The new layer must be attached before the clear, or
        // the clear would wipe the layer just drawn.
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTexture_, 0, i);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Undoes the step into texture space, which gives back the light's own clip-space matrix.
        const glm::mat4 vp = glm::inverse(kToTexture) * shadowMatrices_[static_cast<std::size_t>(i)];
        glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(vp));
        drawBatches(shadowBatches_[static_cast<std::size_t>(i)], true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    timings_.shadowMaps = shadowLayers_;
}

void Renderer::drawAmbientOcclusion(const glm::mat4& projection, int w, int h) {
    // Starts as false so that a frame without occlusion does not use a texture left from an
    // earlier one.
    aoReady_ = false;
    if (!quality_.ambientOcclusion || !aoDepthFbo_) return;
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    // The solid world's depth at half size.
    glBindFramebuffer(GL_FRAMEBUFFER, aoDepthFbo_);
    glViewport(0, 0, hw, hh);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram_);
    const glm::mat4 vp = projection * viewForAo_;
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(vp));
    // Only the opaque world goes in: blended surfaces and held items cast no occlusion.
    drawBatches(opaque_, true);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);

    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[0]);
    glUseProgram(aoProgram_);
    glUniformMatrix4fv(aoProjection_, 1, GL_FALSE, glm::value_ptr(projection));
    const glm::mat4 inverse = glm::inverse(projection);
    glUniformMatrix4fv(aoInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform1f(aoRadius_, kAoRadius);
    glBindTexture(GL_TEXTURE_2D, aoDepthTexture_);
    // Three vertices with no buffers behind them: the vertex shader makes one triangle that covers
    // the target. The blur and tone passes draw the same way.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[1]);
    glUseProgram(blurProgram_);
    // The size of a texel in the half-size texture, not in the full picture, so the blur steps
    // from one stored value to the next.
    glUniform2f(blurTexel_, 1.0f / static_cast<float>(hw), 1.0f / static_cast<float>(hh));
    glBindTexture(GL_TEXTURE_2D, aoTexture_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    aoReady_ = true;
}

// Sends what is constant over a frame to one lit program. It has to run after drawShadows and
// drawAmbientOcclusion, since it reads shadowLayers_, shadowSize_ and aoReady_, which they settle.
// Values stay with the program, so the blended and held draws use them as well.
void Renderer::setFrameUniforms(const LitProgram& p, const glm::mat4& viewProjection, const glm::mat4& view,
                                const glm::vec3& eye, int w, int h) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
    glUniform3f(p.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(p.sunDirection, sunDirection_.x, sunDirection_.y, sunDirection_.z);
    glUniform3f(p.sunColor, sunColor_.x, sunColor_.y, sunColor_.z);
    // A layer of -1 tells the shader that the sun has no shadow map.
    glUniform1i(p.sunShadow, shadowLayers_ > 0 ? sunShadowLayer_ : -1);
    const glm::vec3 sky = ambient_ * kSkyAmbient, ground = ambient_ * kGroundAmbient;
    glUniform3f(p.skyAmbient, sky.x, sky.y, sky.z);
    glUniform3f(p.groundAmbient, ground.x, ground.y, ground.z);
    glUniform3f(p.fogColor, fogColor_.x, fogColor_.y, fogColor_.z);
    glUniform1f(p.fogDensity, kFogDensity);
    // The first two numbers turn a pixel's position into a texture coordinate; the third switches
    // the occlusion on or off.
    glUniform3f(p.aoTexel, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), aoReady_ ? 1.0f : 0.0f);
    glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1i(p.lightCap, lightCap_);
    // Without layers the matrices are left as they were, as no shadow map is drawn this frame.
    if (shadowLayers_ > 0) {
        glUniformMatrix4fv(p.shadowMatrices, shadowLayers_, GL_FALSE, glm::value_ptr(shadowMatrices_[0]));
    }
}

// Stands in for drawScene when the world is not to be seen: it clears the window to black and
// zeroes the frame's counts. It still prepares a new scene, so the loading is done before the
// world first shows.
void Renderer::clearHidden(Scene& scene, int widthPx, int heightPx) {
    prepareIfNew(scene);
    timings_.drawCalls = 0;
    timings_.triangles = 0;
    timings_.shadowMaps = 0;
    timings_.lights = 0;
    timings_.cpuCullMs = timings_.cpuSubmitMs = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx, heightPx);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::drawScene(Scene& scene, int widthPx, int heightPx) {
    // Rounded to the nearest pixel and held to at least 1, as a target of size zero cannot be
    // made: 1365 at a scale of 0.75 is 1023.75 and gives 1024.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(widthPx) * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(heightPx) * renderScale_)));
    timings_.drawCalls = 0;
    timings_.triangles = 0;
    timings_.shadowMaps = 0;
    timings_.lights = 0;
    timings_.cpuCullMs = timings_.cpuSubmitMs = 0;

    const Color ambient = scene.service<RenderSettings>().ambientLight();
    Camera* cam = Camera::main(scene);
    // This also covers targets that could not be made. The colour goes straight to the window
    // without tone mapping, so it is not converted to linear light, and the function returns
    // before the scene's assets are prepared.
    if (!cam || !useTargets(w, h)) {
        // Nothing to look through (an interface-only scene): the interface's own backdrop.
        const Color fog{ambient.r * 0.6f + 0.05f, ambient.g * 0.6f + 0.05f, ambient.b * 0.6f + 0.07f, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, widthPx, heightPx);
        glClearColor(fog.r, fog.g, fog.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    prepareIfNew(scene);
    assets_.setAnisotropy(quality_.anisotropy);
    // Must come before the first beginPass, which starts the same query objects again and discards
    // their old results.
    readQueries();

    const auto cullStart = std::chrono::steady_clock::now();
    ambient_ = glm::vec3(linearColor(ambient));
    fogColor_ = ambient_ * 0.16f + glm::vec3(0.01f, 0.012f, 0.018f);
    glm::mat4 view = cam->worldToCameraMatrix();
    glm::vec3 eye = cam->gameObject().transform().position();
    if (viewOverride_) {
        // Yaw turns about Y after pitch has turned about X. The view runs along +z, so a yaw of 90
        // faces +x, and the minus sign makes a positive pitch look up.
        const glm::quat q = glm::angleAxis(glm::radians(overrideYaw_), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(-overridePitch_), glm::vec3(1, 0, 0));
        eye = overrideEye_;
        view = glm::inverse(glm::translate(glm::mat4(1), eye) * glm::mat4_cast(q));
    }
    // The camera's own projection, widened (or narrowed) to the player's field of view.
    glm::mat4 projection = cam->projectionMatrix();
    // The ratio of half-angle tangents, 1 when the player keeps the game's own field of view.
    // Dividing both scale terms by it keeps the picture's proportions.
    const float widen = std::tan(glm::radians(fieldOfView_) * 0.5f) / std::tan(glm::radians(kGameFieldOfView) * 0.5f);
    projection[0][0] /= widen;
    projection[1][1] /= widen;
    const glm::mat4 viewProjection = projection * view;
    viewForAo_ = view;
    // pushInstance and drawAmbientOcclusion read these two members, so they have to be set before
    // gather and the passes.
    frameEye_ = eye;
    gather(scene, *cam, view, viewProjection, eye);
    if (viewOverride_) {
        // The lists were culled from the override's eye; the held items follow the real camera,
        // which a fixed view does not show.
        held_.clear();
        heldTransparent_.clear();
    }
    timings_.lights = static_cast<int>(lights_.size()) + (sunColor_ != glm::vec3(0) ? 1 : 0);
    timings_.cpuCullMs = msSince(cullStart);

    const auto submitStart = std::chrono::steady_clock::now();
    // One upload of every instance of the frame; the buffer only grows.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = upload_.size() * sizeof(InstanceData);
    // Grows to at least double, so a scene that slowly gains objects does not change the buffer's
    // size every frame.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphaned each frame: the driver hands out fresh storage instead of waiting on the last frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
    glBindBuffer(GL_UNIFORM_BUFFER, lightUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(LightBlock)), &lightBlock_);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Binding point 0 is the one buildLit gave to LightBlock in both lit programs.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, lightUbo_);
    glDisable(GL_CULL_FACE);

    beginPass(kShadowPass);
    drawShadows();
    endPass(kShadowPass);

    beginPass(kOpaquePass);
    // The camera looks along +z, which mirrors the picture against OpenGL's own convention: the
    // winding that faces the eye turns clockwise on screen. The lit programs light the side
    // facing the eye, so they must be told which side that is.
    glFrontFace(projection[2][3] > 0 ? GL_CW : GL_CCW);
    drawAmbientOcclusion(projection, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFbo_);
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL is needed here: the colour pass draws the same surfaces at the depths the first pass
    // wrote, and GL_LESS would reject them.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(fogColor_.x, fogColor_.y, fogColor_.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Depth first, colour after: each pixel then runs the lighting once, for the surface that
    // shows, instead of once per wall and desk behind it. A software renderer spends most of its
    // frame there.
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawBatches(opaque_, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The depth is final after the first pass, so the colour pass only tests against it.
    glDepthMask(GL_FALSE);
    for (const LitProgram& p : lit_) setFrameUniforms(p, viewProjection, view, eye, w, h);
    glActiveTexture(GL_TEXTURE3);
    // Units 3 and 4 are the ones buildLit gave to the shadow and occlusion samplers; drawBatches
    // changes only units 0 to 2, so these bindings last through the held items.
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture_);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, aoReady_ ? aoTexture_[1] : 0);
    drawBatches(opaque_, false);
    glDepthMask(GL_TRUE);
    endPass(kOpaquePass);

    beginPass(kTransparentPass);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the world but write no depth, so a near pane does not
    // hide a blended surface drawn after it.
    glDepthMask(GL_FALSE);
    drawBatches(transparent_, false);
    glDepthMask(GL_TRUE);
    // What the camera carries (the first-person weapon, its muzzle flash) draws over the world,
    // so a gun held against a wall never sinks into it. It takes no occlusion of the world.
    if (!held_.empty() || !heldTransparent_.empty()) {
        // glClear obeys the depth mask, which is why writing was switched on again just above.
        // With the depth cleared, held items are tested only against each other.
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const LitProgram& p : lit_) {
            glUseProgram(p.id);
            glUniform3f(p.aoTexel, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), 0.0f);
        }
        glDisable(GL_BLEND);
        drawBatches(held_, false);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        drawBatches(heldTransparent_, false);
        glDepthMask(GL_TRUE);
    }
    endPass(kTransparentPass);

    glFrontFace(GL_CCW);
    beginPass(kPostPass);
    if (targetSamples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, hdrFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Averages the samples into the resolve texture. A multisampled blit needs both rectangles
        // to be the same size, so scaling to the window is left to the tone pass.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Into the window at its full size (a scaled render is smoothed up here); what the client
    // draws next goes on top.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx, heightPx);
    // The full-screen triangle must land on each pixel of the window, whatever depth or colour is
    // already there.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(toneProgram_);
    glUniform1f(toneExposure_, kExposure);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolveTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    endPass(kPostPass);

    // Leaves no target bound for reading, as the next frame draws into the same textures. Unit 0
    // comes last so that it is the active one afterwards.
    for (GLenum unit : {GL_TEXTURE4, GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Blending is left on with the usual alpha factors for what is drawn over the scene.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Switches to the other set of queries, which gives this frame's set a full frame more to
    // finish before it is read.
    frameParity_ ^= 1;
    // Measures the time spent issuing calls; the GPU may still be working on them.
    timings_.cpuSubmitMs = msSince(submitStart);
}

}  // namespace sr::client
