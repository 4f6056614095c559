#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/RunValues.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace sr {

class Prefs;

struct EngineConfig {
    std::filesystem::path contentDir;              // scenes/, templates/, ...
    std::optional<std::filesystem::path> dataDir;  // saved keys; none: kept in memory
    std::uint64_t seed = 1;
};

// The runtime: time, the one random generator, the log, the trace, saved keys, input, the
// registry of component classes, and the current scene with the frame loop over it.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Log& log() { return log_; }
    Trace& trace() { return trace_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    Input& input() { return input_; }
    Registry& registry() { return registry_; }
    RunValues& runValues() { return runValues_; }
    const EngineConfig& config() const { return config_; }

    // The scene being played. There is always one (an empty one before the first load).
    Scene& scene() { return *scene_; }

    // Scene changes happen at the end of the frame. A scene with errors is refused: the errors
    // are logged and the current scene goes on.
    void loadScene(std::string name);
    // At once (before the first frame, or from tools). Returns the load errors; on errors the
    // current scene is kept. Asked for during a frame, it waits for the end of the frame.
    std::vector<std::string> loadSceneNow(const std::string& name);
    // From JSON text already in memory (tests); `fileLabel` names it in errors.
    std::vector<std::string> loadSceneFromJson(const std::string& name, const nlohmann::json& doc,
                                               const std::string& fileLabel);
    const std::string& pendingScene() const { return pendingScene_; }

    // Templates: parsed once, then copied on every instantiate.
    const nlohmann::json* templateJson(const std::string& name, std::string* error = nullptr);
    GameObject* instantiate(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);

    // One frame of `realSeconds` (the window's clock, or the headless step).
    void step(double realSeconds);

    // Plain hooks at the physics and animation places of the frame, for tools and tests that
    // need no service of their own.
    using Phase = std::function<void()>;
    void setPhysicsStep(Phase p) { physicsStep_ = std::move(p); }
    void setAnimationStep(Phase p) { animationStep_ = std::move(p); }

    // Run-wide systems (audio mixer, screen, input devices), made on first use.
    template <class S>
    S& service() {
        return services_.get<S>(*this);
    }
    template <class S>
    S* findService() const {
        return services_.find<S>();
    }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Unscaled real time the loop has been fed; the trace's `realTime`.
    double realTime() const { return time_.unscaledTimeExact(); }

private:
    void swapIn(std::unique_ptr<Scene> next);

    EngineConfig config_;
    Log log_;
    Trace trace_;
    Time time_;
    Random random_;
    Input input_;
    Registry registry_;
    RunValues runValues_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::unordered_map<std::string, nlohmann::json> templates_;
    ServiceSet<EngineService> services_;
    Phase physicsStep_, animationStep_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace sr
