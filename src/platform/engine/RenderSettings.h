#pragma once

#include "platform/engine/Service.h"
#include "platform/engine/Value.h"

namespace sr {

class Scene;

// Scene-wide lighting the renderer honours. Read once from the scene file's settings
// ("ambientLight": [r, g, b] or [r, g, b, a]) when first asked for; set-piece code changes it
// during play (a level turns the room green while a takedown runs).
class RenderSettings final : public SceneService {
public:
    // A dim grey, so an unlit room still shows its shapes.
    static constexpr Color kDefaultAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};

    explicit RenderSettings(Scene& scene);

    const Color& ambientLight() const { return ambientLight_; }
    void setAmbientLight(const Color& c) { ambientLight_ = c; }

private:
    Color ambientLight_ = kDefaultAmbientLight;
};

}  // namespace sr
