#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/RenderQuality.h"
#include "platform/engine.h"

namespace sr::client {

// Draws the scene's primitive meshes from the main camera, lit by the scene's sun and ambient
// light, with distance fog. Muzzle flashes, impacts, shells and bullet marks are primitive
// meshes of the scene like the rooms; what hangs under the camera (the first-person weapon) is
// drawn last, over the world.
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
    struct Shape {
        GLint first = 0;
        GLsizei count = 0;
    };
    void drawMesh(const MeshRenderer& m, const glm::mat4& world);
    void drawShape(const Shape& s, const glm::mat4& model);
    void drawWorld(Scene& scene, int widthPx, int heightPx);
    // The off-screen target of a scaled render, made (again) when its size changes.
    bool useTarget(int widthPx, int heightPx);
    void freeTarget();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uModel_ = -1, uViewProjection_ = -1, uView_ = -1, uColor_ = -1, uLightDirection_ = -1, uLightColor_ = -1,
          uAmbient_ = -1, uFogColor_ = -1, uFogDensity_ = -1;
    Shape box_, sphere_, cylinder_, quad_;
    std::vector<const MeshRenderer*> held_;  // kept between frames: no allocation once warm
    bool viewOverride_ = false;
    glm::vec3 overrideEye_{0};
    float overrideYaw_ = 0, overridePitch_ = 0;
    RenderQuality quality_;
    RenderTimings timings_;
    std::filesystem::path contentDir_;
    float fieldOfView_ = kGameFieldOfView;
    float renderScale_ = 1;
    GLuint targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace sr::client
