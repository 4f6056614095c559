#pragma once

#include <string>
#include <vector>

#include "client/Gl.h"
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

    // Needs the GL context current. False with the reason in `error`.
    bool init(std::string& error);
    void drawScene(Scene& scene, int widthPx, int heightPx);

private:
    struct Shape {
        GLint first = 0;
        GLsizei count = 0;
    };
    void drawMesh(const MeshRenderer& m, const glm::mat4& world);
    void drawShape(const Shape& s, const glm::mat4& model);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uModel_ = -1, uViewProjection_ = -1, uView_ = -1, uColor_ = -1, uLightDirection_ = -1, uLightColor_ = -1,
          uAmbient_ = -1, uFogColor_ = -1, uFogDensity_ = -1;
    Shape box_, sphere_, cylinder_, quad_;
    std::vector<const MeshRenderer*> held_;  // kept between frames: no allocation once warm
};

}  // namespace sr::client
