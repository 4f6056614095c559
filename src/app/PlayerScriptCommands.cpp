#include "app/PlayerScriptCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/engine.h"
#include "platform/kit/MouseLook.h"

namespace sr::app {

namespace {

constexpr float kFacingToleranceDeg = 0.25f;
// A player flicks, but not by half a turn in one frame: big turns take a few frames.
constexpr float kMaxTurnPerFrameDeg = 45;

glm::vec3 aimPoint(GameObject& go) {
    if (const Collider* c = go.getComponent<Collider>()) return go.transform().transformPoint(c->center);
    return go.transform().position();
}

struct Facing {
    float yaw = 0, pitch = 0;  // degrees: yaw positive to the right, pitch positive up
};

Facing facingOf(const glm::vec3& direction) {
    const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return {glm::degrees(std::atan2(direction.x, direction.z)), glm::degrees(std::atan2(direction.y, horizontal))};
}

}  // namespace

void addPlayerScriptCommands(ScriptRunner& runner) {
    runner.addCommand("look-at", [](ScriptRunner& r, const std::vector<ScriptToken>& args) {
        float seconds = 1;
        std::string error;
        if (args.empty() || args.size() > 2) return ScriptOutcome::error("look-at PATH [SECONDS]");
        if (args.size() == 2 && !(r.parseSeconds(args[1], seconds, error) && seconds > 0)) {
            // A turn takes some time: "0" is as much an error as "1e30" or "2x".
            return ScriptOutcome::error("look-at PATH [SECONDS]" + (error.empty() ? "" : ": " + error));
        }
        Ref<GameObject> target = r.resolvePath(args[0], error);
        if (!target) return ScriptOutcome::error(error);
        Input& input = r.engine().input();
        const long frames = std::max(1L, std::lround(seconds * r.fps() / 2));
        float off = 0;
        // A game that quit plays no more frames: the turn ends where it is.
        for (long i = 0; i <= frames && !r.engine().quitRequested(); ++i) {
            Scene& scene = r.engine().scene();
            GameObject* camera = scene.mainCamera();
            kit::MouseLook* look = nullptr;
            for (Component* c : scene.componentsOfType(typeInfoOf<kit::MouseLook>(), false)) {
                look = dynamic_cast<kit::MouseLook*>(c);
                if (look) break;
            }
            if (!camera || !look) {
                input.setAxis("Mouse X", 0);
                input.setAxis("Mouse Y", 0);
                return ScriptOutcome::error("look-at needs a main camera and a mouse look in the scene");
            }
            if (!target) {
                input.setAxis("Mouse X", 0);
                input.setAxis("Mouse Y", 0);
                return ScriptOutcome::failed("expected to look at " + args[0].text + ", got destroyed");
            }
            const Facing now = facingOf(camera->transform().forward());
            const Facing want = facingOf(aimPoint(*target) - camera->transform().position());
            const float dYaw = mathf::deltaAngle(now.yaw, want.yaw);
            const float dPitch = want.pitch - now.pitch;
            off = std::max(std::fabs(dYaw), std::fabs(dPitch));
            if (off <= kFacingToleranceDeg) break;
            if (i == frames) break;
            const auto step = [](float d) { return std::clamp(d, -kMaxTurnPerFrameDeg, kMaxTurnPerFrameDeg); };
            // One frame of mouse motion, then one still frame: the input record may hand the
            // motion to the mouse look a frame late, and the next measurement must see it applied.
            input.setAxis("Mouse X", look->sensitivityX != 0 ? step(dYaw) / look->sensitivityX : 0);
            input.setAxis("Mouse Y", look->sensitivityY != 0 ? step(dPitch) / look->sensitivityY : 0);
            r.stepFrames(1);
            input.setAxis("Mouse X", 0);
            input.setAxis("Mouse Y", 0);
            r.stepFrames(1);
        }
        input.setAxis("Mouse X", 0);
        input.setAxis("Mouse Y", 0);
        if (off > kFacingToleranceDeg) {
            return ScriptOutcome::failed("expected to face " + args[0].text + ", got " + Value(off).describe() +
                                         " degrees off");
        }
        return ScriptOutcome::ok();
    });
}

}  // namespace sr::app
