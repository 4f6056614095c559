#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace sr::test {

inline constexpr double kFrame = 1.0 / 60;

inline std::filesystem::path fixturesDir() { return std::filesystem::path(STRONGROOM_FIXTURES_DIR) / "engine"; }
inline std::filesystem::path contentDir() { return fixturesDir() / "content"; }

// What the test components saw, in the order they saw it: "Door.awake", "Door.update", ...
class Journal {
public:
    static std::vector<std::string>& events() {
        static std::vector<std::string> all;
        return all;
    }
    static void record(std::string event) { events().push_back(std::move(event)); }
    static void clear() { events().clear(); }

    // Only the events of the given hooks ("awake", "start"), in order.
    static std::vector<std::string> of(std::initializer_list<std::string_view> hooks) {
        std::vector<std::string> out;
        for (const auto& e : events()) {
            const auto dot = e.rfind('.');
            const std::string_view hook = std::string_view(e).substr(dot == std::string::npos ? 0 : dot + 1);
            if (std::find(hooks.begin(), hooks.end(), hook) != hooks.end()) out.push_back(e);
        }
        return out;
    }
    static long count(std::string_view event) { return std::count(events().begin(), events().end(), event); }
    // Position of the first such event, or -1.
    static long indexOf(std::string_view event) {
        auto it = std::find(events().begin(), events().end(), event);
        return it == events().end() ? -1 : it - events().begin();
    }
};

// Writes every lifecycle and frame hook to the journal under its label (the object's name when
// no label is given), so one component type can show the order of everything.
class Recorder : public Component {
public:
    std::string label;

    static void reflect(Reflection<Recorder>& r) { r.field("label", &Recorder::label); }

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void note(std::string_view hook) const { Journal::record(who() + "." + std::string(hook)); }
};

// A component whose hooks are set by the test, for one-off behaviour inside a frame phase.
class Scripted : public Component {
public:
    using Hook = std::function<void(Scripted&)>;
    Hook onStart, onUpdate, onLateUpdate, onFixedUpdate;

    void start() override { run(onStart); }
    void update() override { run(onUpdate); }
    void lateUpdate() override { run(onLateUpdate); }
    void fixedUpdate() override { run(onFixedUpdate); }

private:
    void run(const Hook& hook) {
        if (hook) hook(*this);
    }
};

// One engine per test over the fixture content, quiet on stderr (tests read engine.log()).
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(const std::filesystem::path& content = contentDir())
        : engine(EngineConfig{content, std::nullopt, 1}) {
        engine.log().toStderr = false;
        engine.registry().add<Recorder>("Recorder");
        engine.registry().add<Scripted>("Scripted");
        Journal::clear();
    }

    // Loads a scene from JSON text and expects it to load cleanly.
    void load(std::string_view json, const std::string& name = "Test") {
        const auto errors = loadWithErrors(json, name);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    std::vector<std::string> loadWithErrors(std::string_view json, const std::string& name = "Test") {
        return engine.loadSceneFromJson(name, nlohmann::json::parse(json), "scenes/" + name + ".json");
    }

    void stepFrames(int frames, double seconds = kFrame) {
        for (int i = 0; i < frames; ++i) engine.step(seconds);
    }

    // A missing object or component throws, which fails the test that asked for it.
    GameObject& object(std::string_view path) {
        GameObject* go = engine.scene().find(path);
        if (!go) throw std::runtime_error("no object at " + std::string(path));
        return *go;
    }
    template <class T>
    T& component(std::string_view path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    // A fresh active object with one component, made from code.
    template <class T>
    T& spawn(std::string name, GameObject* parent = nullptr) {
        return *engine.scene().createObject(std::move(name), parent).addComponent<T>();
    }

    Engine engine;
};

}  // namespace sr::test
