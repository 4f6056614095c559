/*
 * Drives the game frame by frame over one current scene and replaces that scene on request. step()
 * opens the frame for time, input and engine services, then takes the scene through its phases in
 * a fixed order. A scene asked for meanwhile waits in pendingScene_ until the last phase is over.
 * Scenes and templates are both built by SceneLoader first and woken only if it reports no errors,
 * so a refused one never starts.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/ContentFile.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneBase.h"
#include "platform/engine/SceneLoader.h"

namespace sr {

namespace {
nlohmann::json prefValueJson(const PrefValue& v) {
    if (auto i = std::get_if<int>(&v)) return *i;
    if (auto f = std::get_if<float>(&v)) return *f;
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

}  // namespace

// config_ is declared before random_, so the seed is read from the member that is already filled,
// not from the moved-from parameter.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    trace_.setTime(&time_);
    log_.addSink([this](LogLevel level, std::string_view text) {
        trace_.event("log", {{"level", logLevelName(level)}, {"text", std::string(text)}});
    });
    prefs_ = config_.dataDir ? std::make_unique<Prefs>(*config_.dataDir, log_) : Prefs::inMemory(log_);
    prefs_->onWrite = [this](std::string_view key, const PrefValue& value) {
        if (!trace_.active()) return;
        trace_.event("pref", {{"key", std::string(key)}, {"value", prefValueJson(value)}});
        // The key is already on disk; its line must not lag behind it if the game is killed now.
        trace_.flush();
    };
    time_.onTimeScaleChanged = [this](float scale) {
        if (trace_.active()) trace_.event("timescale", {{"value", scale}});
    };
    registerEngineComponents(registry_);
    // Attached before the map is read, because Input reports errors in input.json through this
    // log.
    input_.attach(log_, time_);
    input_.loadConfig(config_.contentDir / "input.json");
    scene_ = std::make_unique<Scene>(*this, "");
}

Engine::~Engine() {
    // Unloaded while scene_ still points to it, so code run by the unload can reach it through
    // scene(). By default services_ would be destroyed before scene_, as it is declared later; the
    // explicit order keeps engine services alive until the scene is gone.
    if (scene_) scene_->unload();
    scene_.reset();
    services_.clear();
}

// A later request in the same frame replaces an earlier one.
void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

std::vector<std::string> Engine::loadSceneNow(const std::string& name) {
    if (inFrame_) {
        // Freeing the scene under a running hook would pull it out from under its caller.
        log_.warning("scene " + Log::printable(name) +
                     " was asked for during a frame; it loads at the end of the frame");
        pendingScene_ = name;
        // An empty list here means "postponed", not "loaded": errors of the later load go only to
        // the log.
        return {};
    }
    // The name may come from a script or a button's argument: a name of megabytes is cut in messages.
    const std::string label = "scenes/" + Log::printable(name) + ".json";
    nlohmann::json doc;
    std::string error;
    if (!readContentJson(config_.contentDir / "scenes" / (name + ".json"), label, doc, error)) {
        log_.error(error);
        return {error};
    }
    if (!composeSceneBase(config_.contentDir / "scenes", label, doc, error)) {
        log_.error(error);
        return {error};
    }
    return loadSceneFromJson(name, doc, label);
}

// Builds the new scene beside the current one, which stays untouched until the loader has finished
// without errors. It swaps at once even if inFrame_ is set, so call it between frames.
std::vector<std::string> Engine::loadSceneFromJson(const std::string& name, const nlohmann::json& doc,
                                                   const std::string& fileLabel) {
    auto next = std::make_unique<Scene>(*this, name);
    SceneLoader loader(*next, registry_, config_.contentDir, fileLabel);
    std::vector<GameObject*> roots = loader.loadScene(doc);
    if (!loader.errors().empty()) {
        // Nothing of the refused scene ever woke, so dropping it runs no game code.
        for (const auto& e : loader.errors()) log_.error(e);
        return loader.errors();
    }
    if (scene_) scene_->unload();
    // The new scene is in place before wake(), so hooks that run there get it from scene(), and
    // their trace events follow the "scene" event.
    scene_ = std::move(next);
    time_.markLevelLoad();
    trace_.event("scene", {{"name", name}});
    scene_->wake(roots);
    return {};
}

// The returned pointer stays valid as the cache grows, since unordered_map does not move its
// elements. A failed read is not cached, so the next call tries the file again.
const nlohmann::json* Engine::templateJson(const std::string& name, std::string* error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second;
    nlohmann::json doc;
    std::string err;
    if (!readContentJson(config_.contentDir / "templates" / (name + ".json"),
                         "templates/" + Log::printable(name) + ".json",
                         doc,
                         err)) {
        if (error) *error = err;
        return nullptr;
    }
    return &templates_.emplace(name, std::move(doc)).first->second;
}

GameObject* Engine::instantiate(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
    std::string err;
    const nlohmann::json* doc = templateJson(templ.name, &err);
    if (!doc) {
        log_.error(err.empty() ? "no template named \"" + templ.name + "\"" : err);
        return nullptr;
    }
    SceneLoader loader(*scene_, registry_, config_.contentDir, "templates/" + templ.name + ".json");
    GameObject* root = loader.loadObject(*doc, parent);
    if (!loader.errors().empty()) {
        for (const auto& e : loader.errors()) log_.error(e);
        // A half-built object may already hang in the scene; it is removed at once and was never
        // woken.
        if (root) scene_->destroyImmediate(root);
        return nullptr;
    }
    // Placed before wake(), so the first hooks already see the requested position and rotation.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    scene_->wake({root});
    return root;
}

GameObject* Engine::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
    GameObject* root = cloneObject(*scene_, original, parent);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    scene_->wake({root});
    return root;
}

void Engine::step(double realSeconds) {
    inFrame_ = true;
    time_.beginFrame(realSeconds);
    // Input follows time_.beginFrame because it takes the new frame number and the frame's
    // unscaled delta from it.
    input_.beginFrame(time_.frameCount());
    services_.forEach([](EngineService& s) { s.beginFrame(); });
    while (time_.nextFixedStep()) {
        scene_->runFixedUpdate();
        const float dt = time_.fixedDeltaTime();
        scene_->services().forEach([dt](SceneService& s) { s.physicsStep(dt); });
        if (physicsStep_) physicsStep_();
        scene_->routines().resumeFixedStepWaiters();
    }
    time_.endFixedSteps();
    scene_->runStarts();
    scene_->runUpdate();
    scene_->runFrameRoutines();
    scene_->runInvokes();
    const float dt = time_.deltaTime();
    scene_->services().forEach([dt](SceneService& s) { s.animationStep(dt); });
    if (animationStep_) animationStep_();
    scene_->runLateUpdate();
    // The scene's own endOfFrame comes last: it frees destroyed objects, which the services may
    // still refer to in theirs.
    scene_->services().forEach([](SceneService& s) { s.endOfFrame(); });
    services_.forEach([](EngineService& s) { s.endOfFrame(); });
    scene_->endOfFrame();
    // Cleared before the pending load, or loadSceneNow would postpone the request again.
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        // Taken out before loading: a hook woken by the load may call loadScene itself, and that
        // new request must survive for the next frame.
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
    // Once a frame, so a killed game's trace ends at most one frame early.
    trace_.flush();
}

}  // namespace sr
