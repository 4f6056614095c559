#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "client/DrawList.h"
#include "client/Gl.h"
#include "client/GpuAssets.h"
#include "client/LightList.h"
#include "client/RenderQuality.h"
#include "client/Shaders.h"
#include "platform/engine.h"

namespace sr::client {

// Draws the scene's models and primitive meshes from the main camera in their materials, lit in
// linear light by the sun, the point and spot lights of the content (the nearest with shadow
// maps) and a hemispheric ambient the scene tints, with contact occlusion and distance fog, then
// tone-mapped into the window. Muzzle flashes, impacts, shells and bullet marks are meshes of the
// scene like the rooms; what hangs under the camera (the first-person weapon) is drawn last, over
// the world.
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The game's cameras are made for this vertical field of view.
    static constexpr float kGameFieldOfView = 60;

    // Needs the GL context current. Models, materials and textures are read from `contentDir`.
    // False with the reason in `error`.
    bool init(const std::filesystem::path& contentDir, std::string& error);
    void drawScene(Scene& scene, int widthPx, int heightPx);
    // A frame whose world is hidden (the loading screen over it): the scene's models and
    // textures are still made ready, so the first frame that shows the world does not wait.
    void clearHidden(Scene& scene, int widthPx, int heightPx);

    // Applied from the next frame; shadow maps and sample buffers are made again as needed.
    void setQuality(const RenderQuality& quality) { quality_ = quality; }
    const RenderQuality& quality() const { return quality_; }
    // Fixed views (golden images, README pictures): the world is drawn from this eye, yaw in
    // degrees about +Y from +Z, pitch up, instead of the main camera's pose; the camera's own
    // projection and everything else stay.
    void setViewOverride(const glm::vec3& eye, float yawDegrees, float pitchDegrees) {
        viewOverride_ = true;
        overrideEye_ = eye;
        overrideYaw_ = yawDegrees;
        overridePitch_ = pitchDegrees;
    }
    void clearViewOverride() { viewOverride_ = false; }
    // What the last frame drawn by drawScene cost.
    const RenderTimings& timings() const { return timings_; }

    // The player's vertical field of view, in degrees. A camera at the game's own 60 is shown at
    // it; a zoomed camera (a scope) narrows the player's view by the same measure.
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float fieldOfView() const { return fieldOfView_; }
    // What a camera of `cameraFov` degrees is drawn with when the player chose `playerFov`:
    // the view widens by the ratio of the two half-angles' tangents. Anything placed on the
    // screen over the world (a marker on a goal) projects with this, as the world does.
    static float viewFieldOfView(float cameraFov, float playerFov);
    // The share of the window's width and height the world is drawn at, 0.5 to 1, then scaled up
    // to fill the window: fewer pixels to shade on a slow machine. The interface stays sharp.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }

private:
    // One drawable of the frame before culling: what it is and where.
    struct Candidate {
        const Component* renderer = nullptr;  // a MeshRenderer or a ModelRenderer
        glm::mat4 world{1};
        Aabb bounds;  // world space
        bool held = false;
    };
    struct LitProgram {
        GLuint id = 0;
        GLint viewProjection = -1, view = -1, tile = -1, materialTint = -1, emissive = -1, surface = -1,
              cameraPosition = -1, sunDirection = -1, sunColor = -1, sunShadow = -1, skyAmbient = -1,
              groundAmbient = -1, fogColor = -1, fogDensity = -1, aoTexel = -1, shadowTexel = -1, lightCap = -1,
              shadowMatrices = -1;
    };
    // The uniform block of every light of the frame (std140: arrays of vec4).
    struct LightBlock {
        glm::vec4 positionRange[kMaxFrameLights];
        glm::vec4 directionCos[kMaxFrameLights];
        glm::vec4 color[kMaxFrameLights];
        glm::vec4 params[kMaxFrameLights];
    };
    enum Pass { kShadowPass, kOpaquePass, kTransparentPass, kPostPass, kPassCount };

    bool buildLit(LitProgram& p, bool textured, std::string& error);
    void prepareIfNew(Scene& scene);
    // The frame's lists: lights, visible instances sorted into batches, shadow casters.
    void gather(Scene& scene, const Camera& cam, const glm::mat4& view, const glm::mat4& viewProjection,
                const glm::vec3& eye);
    void addDrawable(const Candidate& c, bool forShadow, std::vector<DrawItem>& opaque,
                     std::vector<DrawItem>* transparent, const glm::vec3& eye, const glm::vec3& forward);
    std::uint32_t pushInstance(const glm::mat4& model, const glm::vec4& size, const glm::vec4& tint, const Aabb& bounds,
                               bool lit);
    void appendBatches(std::vector<DrawItem>& items, bool backToFront, std::vector<Batch>& out);
    void bindInstances(GLuint vao, std::uint32_t first);
    void drawBatches(const std::vector<Batch>& batches, bool depthOnly);
    void drawShadows();
    void drawAmbientOcclusion(const glm::mat4& projection, int w, int h);
    void setFrameUniforms(const LitProgram& p, const glm::mat4& viewProjection, const glm::mat4& view,
                          const glm::vec3& eye, int w, int h);
    bool useTargets(int w, int h);
    void freeTargets();
    bool useShadowMaps();
    void freeShadowMaps();
    void beginPass(Pass pass);
    void endPass(Pass pass);
    void readQueries();

    GpuAssets assets_;
    LitProgram lit_[2];  // flat, textured
    GLuint depthProgram_ = 0, aoProgram_ = 0, blurProgram_ = 0, toneProgram_ = 0, emptyVao_ = 0;
    GLint depthViewProjection_ = -1, aoProjection_ = -1, aoInverse_ = -1, aoRadius_ = -1, blurTexel_ = -1,
          toneExposure_ = -1;
    GLuint instanceVbo_ = 0, lightUbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    LightBlock lightBlock_{};

    // The frame's lists, kept between frames: no allocation once warm.
    std::vector<Candidate> candidates_;
    std::vector<InstanceData> instances_, upload_;
    std::vector<DrawItem> opaqueItems_, transparentItems_, heldItems_, heldTransparentItems_, shadowItems_;
    std::vector<Batch> opaque_, transparent_, held_, heldTransparent_;
    std::array<std::vector<Batch>, kMaxShadowLayers> shadowBatches_;
    std::vector<LightInfo> lights_;
    std::array<glm::mat4, kMaxShadowLayers> shadowMatrices_{};
    int shadowLayers_ = 0;
    int sunShadowLayer_ = -1;
    glm::vec3 sunDirection_{0, 1, 0}, sunColor_{0};
    glm::vec3 ambient_{0}, fogColor_{0};
    glm::mat4 viewForAo_{1};
    int lightCap_ = 4;

    const Scene* preparedScene_ = nullptr;
    std::string preparedName_;
    std::size_t preparedObjects_ = 0;

    glm::vec3 frameEye_{0};  // where this frame is seen from: large objects take the lamps near it
    bool viewOverride_ = false;
    glm::vec3 overrideEye_{0};
    float overrideYaw_ = 0, overridePitch_ = 0;
    RenderQuality quality_;
    RenderTimings timings_;
    std::filesystem::path contentDir_;
    float fieldOfView_ = kGameFieldOfView;
    float renderScale_ = 1;

    // The HDR target (multisampled when asked), its resolve, and the half-size occlusion targets.
    GLuint hdrFbo_ = 0, hdrColor_ = 0, hdrDepth_ = 0, resolveFbo_ = 0, resolveTexture_ = 0;
    GLuint aoDepthFbo_ = 0, aoDepthTexture_ = 0, aoFbo_[2] = {0, 0}, aoTexture_[2] = {0, 0};
    int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = 0;
    bool aoReady_ = false;
    GLuint shadowTexture_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0, shadowLayersMade_ = 0;
    int maxSamples_ = 0;

    // GL_TIME_ELAPSED queries, two frames of them so the one read is never waited for.
    GLuint queries_[2][kPassCount] = {};
    bool queryIssued_[2][kPassCount] = {};
    bool timerQueries_ = false;
    int frameParity_ = 0;
};

}  // namespace sr::client
