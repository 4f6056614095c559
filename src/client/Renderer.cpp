#include "client/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/Meshes.h"
#include "client/Shaders.h"

namespace sr::client {

using namespace gl;

namespace {

// Far rooms fade into this; dense enough to hint depth, light enough not to hide a robber.
constexpr float kFogDensity = 0.012f;

}  // namespace

Renderer::~Renderer() {
    freeTarget();
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Renderer::init(const std::filesystem::path& contentDir, std::string& error) {
    contentDir_ = contentDir;
    static const char* const attributes[] = {"aPosition", "aNormal"};
    program_ = buildProgram(kMeshVertexShader, kMeshFragmentShader, attributes, 2, error);
    if (!program_) return false;
    uModel_ = glGetUniformLocation(program_, "uModel");
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uView_ = glGetUniformLocation(program_, "uView");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLightDirection_ = glGetUniformLocation(program_, "uLightDirection");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");

    // All shapes share one buffer; a draw picks its range.
    std::vector<MeshVertex> all;
    auto append = [&all](const std::vector<MeshVertex>& v) {
        Shape s{static_cast<GLint>(all.size()), static_cast<GLsizei>(v.size())};
        all.insert(all.end(), v.begin(), v.end());
        return s;
    };
    box_ = append(unitBox());
    sphere_ = append(unitSphere(12, 18));
    cylinder_ = append(unitCylinder(18));
    quad_ = append(unitQuad());

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(MeshVertex)), all.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(
        0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    return true;
}

void Renderer::drawShape(const Shape& s, const glm::mat4& model) {
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glDrawArrays(GL_TRIANGLES, s.first, s.count);
}

void Renderer::drawMesh(const MeshRenderer& m, const glm::mat4& world) {
    const glm::mat4 base = glm::translate(world, m.center);
    glUniform4f(uColor_, m.color.r, m.color.g, m.color.b, m.color.a);
    switch (m.mesh) {
        case PrimitiveMesh::Box: drawShape(box_, glm::scale(base, m.size)); break;
        case PrimitiveMesh::Sphere: drawShape(sphere_, glm::scale(base, glm::vec3(m.size.x))); break;
        case PrimitiveMesh::Quad: drawShape(quad_, glm::scale(base, glm::vec3(m.size.x, m.size.y, 1))); break;
        case PrimitiveMesh::Capsule: {
            // A capsule is a cylinder between two caps; a short one is just a sphere.
            const float d = m.size.x;
            const float body = std::max(0.0f, m.size.y - d);
            if (body > 0) drawShape(cylinder_, glm::scale(base, glm::vec3(d, body, d)));
            drawShape(sphere_, glm::scale(glm::translate(base, {0, body * 0.5f, 0}), glm::vec3(d)));
            drawShape(sphere_, glm::scale(glm::translate(base, {0, -body * 0.5f, 0}), glm::vec3(d)));
            break;
        }
    }
}

float Renderer::viewFieldOfView(float cameraFov, float playerFov) {
    const float half = std::tan(glm::radians(cameraFov) * 0.5f) * std::tan(glm::radians(playerFov) * 0.5f) /
                       std::tan(glm::radians(kGameFieldOfView) * 0.5f);
    return glm::degrees(2.0f * std::atan(half));
}

void Renderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
}

void Renderer::freeTarget() {
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetDepth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

bool Renderer::useTarget(int widthPx, int heightPx) {
    if (!targetFbo_ || widthPx != targetWidth_ || heightPx != targetHeight_) {
        freeTarget();
        glGenFramebuffers(1, &targetFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glGenRenderbuffers(1, &targetColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, widthPx, heightPx);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
        glGenRenderbuffers(1, &targetDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, widthPx, heightPx);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // A driver that cannot draw off screen at this size draws the world at full size.
            freeTarget();
            return false;
        }
        targetWidth_ = widthPx;
        targetHeight_ = heightPx;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    return true;
}

void Renderer::drawScene(Scene& scene, int widthPx, int heightPx) {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(widthPx) * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(heightPx) * renderScale_)));
    if ((w == widthPx && h == heightPx) || !useTarget(w, h)) {
        drawWorld(scene, widthPx, heightPx);
        return;
    }
    drawWorld(scene, w, h);
    // Scaled up into the window with smoothing; what the client draws next goes on top at full size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, widthPx, heightPx, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx, heightPx);
}

void Renderer::drawWorld(Scene& scene, int widthPx, int heightPx) {
    const Color ambient = scene.service<RenderSettings>().ambientLight();
    const Color fog{ambient.r * 0.6f + 0.05f, ambient.g * 0.6f + 0.05f, ambient.b * 0.6f + 0.07f, 1};
    glViewport(0, 0, widthPx, heightPx);
    glClearColor(fog.r, fog.g, fog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* cam = Camera::main(scene);
    if (!cam) return;

    glm::vec3 lightDir{0.3f, -1, 0.2f};
    Color lightColor = Color::black();
    scene.forEachObject(
        [&](GameObject& go) {
            if (const Light* l = go.getComponent<Light>();
                l && l->isActiveAndEnabled() && lightColor == Color::black()) {
                lightDir = go.transform().forward();
                lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            }
        },
        false);
    lightDir = glm::normalize(lightDir);

    const glm::mat4 view = cam->worldToCameraMatrix();
    // The camera's own projection, widened (or narrowed) to the player's field of view.
    glm::mat4 projection = cam->projectionMatrix();
    const float widen = std::tan(glm::radians(fieldOfView_) * 0.5f) / std::tan(glm::radians(kGameFieldOfView) * 0.5f);
    projection[0][0] /= widen;
    projection[1][1] /= widen;
    const glm::mat4 viewProjection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(view));
    glUniform3f(uLightDirection_, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(uLightColor_, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(uAmbient_, ambient.r, ambient.g, ambient.b);
    glUniform3f(uFogColor_, fog.r, fog.g, fog.b);
    glUniform1f(uFogDensity_, kFogDensity);
    glBindVertexArray(vao_);
    const Transform* eye = &cam->gameObject().transform();
    held_.clear();
    scene.forEachObject(
        [&](GameObject& go) {
            const MeshRenderer* m = go.getComponent<MeshRenderer>();
            if (!m || !m->isActiveAndEnabled()) return;
            for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
                if (t == eye) {
                    held_.push_back(m);
                    return;
                }
            }
            drawMesh(*m, go.transform().localToWorldMatrix());
        },
        false);
    // What the camera carries (the first-person weapon, its muzzle flash) draws over the world,
    // so a gun held against a wall never sinks into it.
    if (!held_.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const MeshRenderer* m : held_) drawMesh(*m, m->gameObject().transform().localToWorldMatrix());
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace sr::client
