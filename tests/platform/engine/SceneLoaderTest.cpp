/*
 * Loads scenes from JSON text and from content files, then checks what a good scene builds and
 * which errors a bad one gives while the running scene stays in place. The two components declared
 * here supply the fields under test, and the fixture registers them under the type names the JSON
 * uses. Small helpers wrap a fragment of JSON in a full scene, so that a table row holds just the
 * part that matters. Results are read from the returned error list, the engine's log, the live
 * scene and the journal of hook calls. Loading writes journal entries of its own, so a test that
 * checks the order of events clears the journal once its setup is done.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// One field for each kind of reference the tests resolve: an object, a transform, a concrete
// component, the component base class, its own class, an array of objects and a template.
class DoorOpen : public Component {
public:
    float speed = 1;
    Ref<GameObject> target;
    Ref<Transform> hinge;
    Ref<Recorder> watcher;
    // The base class matches every component, so a bare object path would be ambiguous here; the
    // JSON that fills it names the component as well.
    Ref<Component> any;
    Ref<DoorOpen> self;
    std::vector<Ref<GameObject>> targets;
    TemplateRef prefab;

    // The strings are the keys in the scene's JSON and also the last part of the path in an error,
    // as in Level/doorOpen.speed. Changing one means changing the scenes and the expected texts
    // with it.
    static void reflect(Reflection<DoorOpen>& r) {
        r.field("speed", &DoorOpen::speed);
        r.field("target", &DoorOpen::target);
        r.field("hinge", &DoorOpen::hinge);
        r.field("watcher", &DoorOpen::watcher);
        r.field("any", &DoorOpen::any);
        r.field("self", &DoorOpen::self);
        r.field("targets", &DoorOpen::targets);
        r.field("prefab", &DoorOpen::prefab);
    }
    // Every reference of the file is in place before the first awake of it.
    void awake() override { targetAtAwake = target.get(); }
    // Not registered as a field, so it is set by awake alone. It stays null if the target was
    // still unresolved when awake ran.
    GameObject* targetAtAwake = nullptr;
};

// An enum a byte wide, in a component that keeps bytes of its own on both sides of it: reading
// the field may write that one byte and nothing else.
enum class ShutterState : std::uint8_t { Open, Ajar, Shut };
// The argument's value is unused; its type picks the overload. The result is one more than the
// last enumerator, so 3 goes with the range 0 to 2 in the errors expected below, and a new
// enumerator needs a new count.
constexpr int enumValueCount(ShutterState) { return 3; }

// Every data member is one byte wide, so the seven bytes lie next to each other without padding,
// and a write wider than the enum lands in a neighbour.
class ShutterPanel : public Component {
public:
    // Differs from zero and from every enumerator. A four-byte write of 2 on a little-endian
    // machine would leave zeros in after, which no longer equal this value.
    static constexpr std::uint8_t kCanary = 0xA5;
    std::uint8_t before[3] = {kCanary, kCanary, kCanary};
    ShutterState state = ShutterState::Open;
    std::uint8_t after[3] = {kCanary, kCanary, kCanary};

    // The guard bytes are left unregistered, so a scene cannot set them by name and a change in
    // them means a stray write.
    static void reflect(Reflection<ShutterPanel>& r) { r.field("state", &ShutterPanel::state); }
    bool canariesWhole() const {
        for (int i = 0; i < 3; ++i) {
            if (before[i] != kCanary || after[i] != kCanary) return false;
        }
        return true;
    }
};

// Adds the test components to the registry of the engine that the base fixture provides, before a
// test body loads anything.
class SceneLoading : public EngineTest {
protected:
    SceneLoading() {
        engine.registry().add<DoorOpen>("doorOpen");
        engine.registry().add<ShutterPanel>("shutterPanel");
    }
};

// A scene with a probe in it, around one object that a row fills in.
std::string demoWith(const std::string& level) {
    // The fragment is pasted in as it is, so it must be a valid JSON object. Probe always comes
    // first, which is why a second root named Probe is reported as Probe[1].
    return R"([{"name": "Probe", "components": [{"type": "Recorder"}]}, )" + level + "]";
}
// The same with a Level object whose doorOpen has the given fields.
std::string doorWith(const std::string& fields) {
    // The fields follow a comma, so an empty string would leave a trailing comma and make the JSON
    // invalid.
    return demoWith(R"({"name": "Level", "components": [{"type": "doorOpen", )" + fields + "}]}");
}

// Each row starts from a small running scene and tries to replace it. A good row must take over,
// and a bad row must report its error and leave the running scene working.
TEST_F(SceneLoading, ErrorsNameTheFileAndThePlaceAndTheSceneIsRefused) {
    struct Case {
        const char* name;
        std::string json;  // empty: load the file `file` from the content instead
        const char* file;
        std::string error;  // the start of one of the errors; empty: loads cleanly
    };
    // Indexes in the expected paths count from zero among siblings of the same name: the third
    // Door is Door[2]. The layer rows sit on both sides of each end of the range: -1 and 0, then
    // 31 and 32.
    const Case cases[] = {
        {"wrong type in the third of three same-named doors",
         demoWith(R"({"name": "Level", "children": [{"name": "Door"}, {"name": "Door"},
                     {"name": "Door", "components": [{"type": "doorOpen", "speed": "fast"}]}]})"),
         "",
         R"(scenes/Demo.json: Level/Door[2]/doorOpen.speed: expected a number, got "fast")"},
        {"same-named roots are indexed too",
         demoWith(R"({"name": "Probe", "components": [{"type": "doorOpen", "speed": true}]})"),
         "",
         "scenes/Demo.json: Probe[1]/doorOpen.speed: expected a number, got true"},
        {"unknown component type",
         demoWith(R"({"name": "Level", "components": [{"type": "Nope"}]})"),
         "",
         R"(scenes/Demo.json: Level: unknown component type "Nope")"},
        {"a child that is not an object",
         demoWith(R"({"name": "Level", "children": [5]})"),
         "",
         R"(scenes/Demo.json: Level: children[0]: expected an object {"name": ...}, got 5)"},
        {"unknown field", doorWith(R"("colour": 1)"), "", "scenes/Demo.json: Level/doorOpen.colour: unknown field"},
        {"dangling reference",
         doorWith(R"("target": {"ref": "No/Such"})"),
         "",
         R"(scenes/Demo.json: Level/doorOpen.target: no object at "No/Such")"},
        {"dangling reference in an array",
         doorWith(R"("targets": [{"ref": "Probe"}, {"ref": "Ghost"}])"),
         "",
         R"(scenes/Demo.json: Level/doorOpen.targets[1]: no object at "Ghost")"},
        {"reference to a component that is not there",
         doorWith(R"("watcher": {"ref": "Level"})"),
         "",
         "scenes/Demo.json: Level/doorOpen.watcher: no component of the wanted type on Level"},
        {"reference to a component of the wrong class",
         doorWith(R"("self": {"ref": "Probe", "component": "Recorder"})"),
         "",
         "scenes/Demo.json: Level/doorOpen.self: Recorder is not a fitting component on Probe"},
        {"object reference naming a component",
         doorWith(R"("target": {"ref": "Probe", "component": "Recorder"})"),
         "",
         R"(scenes/Demo.json: Level/doorOpen.target: "component": "Recorder" does not fit a reference to an )"
         "object"},
        {"missing template",
         doorWith(R"("prefab": {"template": "Nope"})"),
         "",
         "scenes/Demo.json: Level/doorOpen.prefab: no templates/Nope.json in the content"},
        {"existing template", doorWith(R"("prefab": {"template": "Crate"})"), "", ""},
        {"layer below the range",
         demoWith(R"({"name": "Level", "layer": -1})"),
         "",
         "scenes/Demo.json: Level: layer: expected a whole number from 0 to 31, got -1"},
        {"lowest layer", demoWith(R"({"name": "Level", "layer": 0})"), "", ""},
        {"highest layer", demoWith(R"({"name": "Level", "layer": 31})"), "", ""},
        {"layer just above the range",
         demoWith(R"({"name": "Level", "layer": 32})"),
         "",
         "scenes/Demo.json: Level: layer: expected a whole number from 0 to 31, got 32"},
        {"bad JSON: a missing comma", "", "Broken", "scenes/Broken.json: line 4, column 9: bad JSON"},
        {"bad JSON: a broken number", "", "BadNumber", "scenes/BadNumber.json: line 2, column 31: bad JSON"},
        {"no such file", "", "Nowhere", "scenes/Nowhere.json: cannot read the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every row the same scene to fall back on, whatever the row before it left loaded.
        load(R"([{"name": "Keeper", "components": [{"type": "Recorder"}]}])", "Previous");
        // Drops the entries that loading Keeper made, so the list checked at the end of the row
        // starts with its first frame. The log is emptied for a like reason: a message from an
        // earlier row must not satisfy this one.
        Journal::clear();
        engine.log().clearHistory();

        const auto errors = c.json.empty() ? engine.loadSceneNow(c.file) : loadWithErrors(c.json, "Demo");
        if (c.error.empty()) {
            EXPECT_THAT(errors, IsEmpty());
            // Both values hold for every clean row because those rows all give JSON text, which is
            // loaded under the name Demo.
            EXPECT_EQ(engine.scene().name(), "Demo");
            EXPECT_GE(Journal::indexOf("Probe.awake"), 0);
            continue;
        }
        // Matches the start of one error among possibly several, so a parser's further detail
        // after "bad JSON" does not matter.
        EXPECT_THAT(errors, Contains(StartsWith(c.error)));
        EXPECT_TRUE(engine.log().contains(c.error));
        // Refused whole: the scene before goes on, and nothing of the refused one ever ran.
        EXPECT_EQ(engine.scene().name(), "Previous");
        // Keeper has not been stepped yet, so the frame below gives it start, then update, then
        // lateUpdate. An awake entry or anything from Probe would break the exact match.
        ASSERT_NE(engine.scene().find("Keeper"), nullptr);
        EXPECT_EQ(engine.scene().find("Probe"), nullptr);
        engine.step(kFrame);
        EXPECT_THAT(Journal::events(), ElementsAre("Keeper.start", "Keeper.update", "Keeper.lateUpdate"));
    }
}

// Goes through both ways of writing the field: loading it from a scene and setting it through its
// FieldInfo.
TEST_F(SceneLoading, AnEnumFieldTakesOnlyItsOwnValuesAndWritesOnlyItsOwnBytes) {
    struct Case {
        const char* name;
        const char* value;  // the field's JSON
        ShutterState state;
        std::string error;  // the start of one of the errors; empty: loads cleanly
    };
    // The large values would pass if they were narrowed before the range check: 256 cut to a byte
    // is 0, and 4294967298 is 2^32 + 2, which cut to 32 bits is 2. The fraction 1.0 is accepted
    // because its value is whole, while 1.5 is not.
    const Case cases[] = {
        {"the first value", "0", ShutterState::Open, ""},
        {"the last value", "2", ShutterState::Shut, ""},
        {"a whole number written with a fraction", "1.0", ShutterState::Ajar, ""},
        {"just past the last value",
         "3",
         ShutterState::Open,
         "scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got 3"},
        {"below the first value",
         "-1",
         ShutterState::Open,
         "scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got -1"},
        {"one past the byte, which would wrap to the first value",
         "256",
         ShutterState::Open,
         "scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got 256"},
        {"past any int",
         "4294967298",
         ShutterState::Open,
         "scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got 4294967298"},
        {"a fraction",
         "1.5",
         ShutterState::Open,
         "scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got 1.5"},
        {"a name",
         R"("Shut")",
         ShutterState::Open,
         R"(scenes/Demo.json: Level/shutterPanel.state: expected a whole number from 0 to 2, got "Shut")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = loadWithErrors(
            demoWith(std::string(R"({"name": "Level", "components": [{"type": "shutterPanel", "state": )") + c.value +
                     "}]}"),
            "Demo");
        // A refused scene leaves no new panel to look at, so these rows end with the error.
        if (!c.error.empty()) {
            EXPECT_THAT(errors, Contains(StartsWith(c.error)));
            continue;
        }
        // Must hold before the panel is looked up, since a refused scene would leave no panel of
        // this row to find.
        ASSERT_THAT(errors, IsEmpty());
        const ShutterPanel& panel = component<ShutterPanel>("Level");
        EXPECT_EQ(panel.state, c.state);
        EXPECT_TRUE(panel.canariesWhole());
    }

    // A script's write goes through the same check.
    load(demoWith(R"({"name": "Level", "components": [{"type": "shutterPanel"}]})"), "Demo");
    ShutterPanel& panel = component<ShutterPanel>("Level");
    // The lookup uses the registered name, and the field is then written through the FieldInfo
    // rather than the member itself.
    const FieldInfo* field = panel.typeInfo().findField("state");
    ASSERT_NE(field, nullptr);
    std::string err;
    // Success is the return value; err carries the reason for a refusal and is printed here if the
    // write fails unexpectedly.
    EXPECT_TRUE(field->set(panel, Value(2), err)) << err;
    EXPECT_EQ(panel.state, ShutterState::Shut);
    EXPECT_FALSE(field->set(panel, Value(3), err));
    // The bare reason, without the file and object path that the same refusal carries when it
    // comes from loading a scene.
    EXPECT_EQ(err, "expected a whole number from 0 to 2, got 3");
    EXPECT_FALSE(field->set(panel, Value(-1), err));
    EXPECT_EQ(panel.state, ShutterState::Shut) << "a refused write leaves the field alone";
    EXPECT_TRUE(panel.canariesWhole());

    // The engine's own enums are held to their values too.
    EXPECT_THAT(
        loadWithErrors(demoWith(R"({"name": "Level", "components": [{"type": "AudioSource", "rolloffMode": 2}]})"),
                       "Demo"),
        Contains(StartsWith("scenes/Demo.json: Level/AudioSource.rolloffMode: expected a whole number from 0 to "
                            "1, got 2")));
}

// Four faults of different kinds are spread over two objects: a layer out of range, a wrong value
// type, a dangling reference and an unknown component type.
TEST_F(SceneLoading, EveryProblemOfAFileIsReportedAtOnce) {
    constexpr std::string_view kMany = R"([
        {"name": "A", "layer": 99,
         "components": [{"type": "doorOpen", "speed": "x", "target": {"ref": "Nowhere"}}]},
        {"name": "B", "components": [{"type": "Nope"}]}
    ])";
    const auto errors = loadWithErrors(kMany, "Many");
    // The exact count shows that one fault neither hides another nor brings extra errors with it,
    // such as a second complaint about a field already reported.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_THAT(errors, Contains(StartsWith("scenes/Many.json: A: layer")));
    EXPECT_THAT(errors, Contains(StartsWith("scenes/Many.json: A/doorOpen.speed")));
    EXPECT_THAT(errors, Contains(StartsWith("scenes/Many.json: A/doorOpen.target")));
    EXPECT_THAT(errors, Contains(StartsWith("scenes/Many.json: B: unknown component type")));
}

// Opener stands before Level in the file, so its references point forward to objects that come
// later.
TEST_F(SceneLoading, ReferencesResolveToObjectsComponentsAndTransforms) {
    load(R"([
        {"name": "Opener", "components": [{"type": "doorOpen",
            "target": {"ref": "Level/Door[1]"},
            "hinge": {"ref": "Level/Door[2]"},
            "watcher": {"ref": "Level/Door[1]"},
            "any": {"ref": "Opener", "component": "doorOpen"},
            "self": {"ref": "Opener"},
            "targets": [{"ref": "Level/Door"}, null, {"ref": "Level"}, {"ref": "Level/Door[2]"}]
        }]},
        {"name": "Level", "children": [
            {"name": "Door", "components": [{"type": "Recorder", "label": "D0"}]},
            {"name": "Door", "components": [{"type": "Recorder", "label": "D1"},
                                            {"type": "Recorder", "label": "D1b"}]},
            {"name": "Door"}
        ]}
    ])");
    DoorOpen& d = component<DoorOpen>("Opener");
    GameObject& door1 = object("Level/Door[1]");
    GameObject& door2 = object("Level/Door[2]");
    EXPECT_EQ(door1.path(), "Level/Door[1]");
    // A path without an index finds the first of several same-named siblings, while path() writes
    // the index out, so the two spellings differ for the same object.
    EXPECT_EQ(object("Level/Door").path(), "Level/Door[0]");

    EXPECT_EQ(d.targetAtAwake, &door1);
    EXPECT_EQ(d.target.get(), &door1);
    // The JSON names only the object; the type of the Ref makes it resolve to that object's
    // transform.
    EXPECT_EQ(d.hinge.get(), &door2.transform());
    ASSERT_TRUE(d.watcher);
    EXPECT_EQ(d.watcher->label, "D1");  // the first fitting component
    EXPECT_EQ(d.any.get(), &d);         // not the Transform that comes first
    EXPECT_EQ(d.self.get(), &d);
    // A null entry keeps its place as an empty reference, so the later entries are not shifted
    // down.
    ASSERT_EQ(d.targets.size(), 4u);
    EXPECT_EQ(d.targets[0].get(), &object("Level/Door[0]"));
    EXPECT_FALSE(d.targets[1]);
    EXPECT_EQ(d.targets[2].get(), &object("Level"));
    EXPECT_EQ(d.targets[3].get(), &door2);
}

TEST_F(SceneLoading, ObjectFieldsAndTransformsAreApplied) {
    load(R"([
        {"name": "Crate", "tag": "Loot", "layer": 5,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "doorOpen", "speed": 2.5, "enabled": false}],
         "children": [{"name": "Lid", "active": false, "transform": {"position": [0, 1, 0]}}]}
    ])");
    GameObject& crate = object("Crate");
    EXPECT_EQ(crate.tag(), "Loot");
    EXPECT_EQ(crate.layer(), 5);
    EXPECT_NEAR(glm::length(crate.transform().position() - glm::vec3(1, 2, 3)), 0, 1e-5);
    // A quarter turn about y takes the +z axis to +x. Rotations in a scene file are therefore in
    // degrees.
    EXPECT_NEAR(glm::length(crate.transform().forward() - glm::vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_FLOAT_EQ(component<DoorOpen>("Crate").speed, 2.5f);
    EXPECT_FALSE(component<DoorOpen>("Crate").enabled());
    GameObject& lid = object("Crate/Lid");
    EXPECT_FALSE(lid.activeSelf());
    // The lid's position in the file is relative to its parent: (0, 1, 0) is doubled by the
    // crate's scale to (0, 2, 0), unchanged by a turn about y, and moved by (1, 2, 3) to (1, 4,
    // 3).
    EXPECT_NEAR(glm::length(lid.transform().position() - glm::vec3(1, 4, 3)), 0, 1e-5);
    EXPECT_EQ(engine.scene().findWithTag("Loot"), &crate);
}

// Covers three requests: a plain one made during a frame, an immediate one made during a frame,
// and one for a scene that cannot be loaded.
TEST_F(SceneLoading, SceneAskedForInAFrameLoadsAtItsEnd) {
    load(R"([{"name": "Old", "components": [{"type": "Recorder"}]}])", "Old");
    engine.step(kFrame);
    auto& asker = spawn<Scripted>("Asker");
    engine.step(kFrame);
    // Starts false, so the check below also fails if the late update never runs.
    bool oldSceneDuringLateUpdate = false;
    asker.onUpdate = [](Scripted& self) { self.engine().loadScene("Next"); };
    asker.onLateUpdate = [&](Scripted& self) { oldSceneDuringLateUpdate = self.engine().scene().name() == "Old"; };
    Journal::clear();
    engine.step(kFrame);
    EXPECT_TRUE(oldSceneDuringLateUpdate);
    EXPECT_EQ(engine.scene().name(), "Next");
    // The old scene finishes its frame and is torn down completely before the first awake of the
    // new one. Only the listed kinds of event are compared, so a start entry would not show up
    // here.
    EXPECT_THAT(
        Journal::of({"update", "lateUpdate", "onDisable", "onDestroy", "awake", "onEnable"}),
        ElementsAre(
            "Old.update", "Old.lateUpdate", "Old.onDisable", "Old.onDestroy", "NextRoot.awake", "NextRoot.onEnable"));

    // Asking for an immediate load from inside a hook waits for the end of the frame too, so the
    // scene being walked is not freed under its caller.
    auto& impatient = spawn<Scripted>("Impatient");
    engine.step(kFrame);
    // The hook runs on every update, and std::exchange returns the previous value of the flag, so
    // only the first update makes the request.
    bool stillThere = false, asked = false;
    impatient.onUpdate = [&](Scripted& self) {
        if (std::exchange(asked, true)) return;
        self.engine().loadSceneNow("Old2");
        // Looks for the caller's own object right after the call, while its hook is still on the
        // stack.
        stillThere = self.engine().scene().find("Impatient") != nullptr;
    };
    engine.step(kFrame);
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(engine.log().contains("scene Old2 was asked for during a frame"));

    // A requested scene with errors is refused the same way at the end of the frame.
    engine.loadScene("Broken");
    engine.step(kFrame);
    // Next still being the current scene means that neither Old2 nor Broken took its place.
    EXPECT_EQ(engine.scene().name(), "Next");
    EXPECT_TRUE(engine.log().contains("scenes/Broken.json: line 4"));
}

// Objects inside one another past any real level's depth are refused where the limit falls, and
// building them never runs the builder's stack out on the way down (13,000 did).
TEST_F(SceneLoading, ObjectsNestedPastTheLimitAreRefusedAtTheLimit) {
    // A chain of `levels` objects, built from the inside out: copying or walking it would recurse.
    const auto chain = [](int levels) {
        // This is the innermost object and counts as the first level, so the loop adds levels - 1
        // more around it.
        nlohmann::json inner = {{"name", "Box"}};
        for (int i = 1; i < levels; ++i) {
            nlohmann::json outer = nlohmann::json::object();
            outer["name"] = "Box";
            outer["children"] = nlohmann::json::array();
            // Moving hands over the finished subtree without visiting it; a copy would descend
            // through every level built so far.
            outer["children"].push_back(std::move(inner));
            inner = std::move(outer);
        }
        // The objects sit under a key of a top-level object here, where the scenes above are bare
        // arrays; the loader takes both forms.
        nlohmann::json doc = nlohmann::json::object();
        doc["objects"] = nlohmann::json::array();
        doc["objects"].push_back(std::move(inner));
        return doc;
    };
    // One name plus 99 more gives the path of the hundredth object, the deepest that may exist.
    std::string deepest = "Box";
    for (int i = 1; i < 100; ++i) deepest += "/Box";

    ASSERT_THAT(engine.loadSceneFromJson("Deep", chain(100), "scenes/Deep.json"), IsEmpty());
    EXPECT_NE(engine.scene().find(deepest), nullptr);

    // The first count is one past the limit. The second is far past it and must give the same
    // single error, naming the hundredth object, rather than one for each level below.
    for (int levels : {101, 30000}) {
        SCOPED_TRACE(levels);
        EXPECT_THAT(engine.loadSceneFromJson("Deeper", chain(levels), "scenes/Deeper.json"),
                    ElementsAre("scenes/Deeper.json: " + deepest +
                                ": children: objects nested more than 100 deep (the children are left out)"));
        EXPECT_EQ(engine.scene().name(), "Deep");
    }
}

// A scene that builds on another gets the base's objects with its additions in place, and a
// fault in the chain is refused with the file and entry that hold it.
TEST_F(SceneLoading, ASceneBuildsOnABaseScene) {
    // The scene comes from the content, and the checks below look for objects, components and
    // settings gathered along its chain of bases.
    ASSERT_THAT(engine.loadSceneNow("ExtendedTwice"), IsEmpty());
    Scene& scene = engine.scene();
    EXPECT_NE(scene.find("Level/Room/Lamp"), nullptr);
    ASSERT_NE(scene.find("Level/Room/Door"), nullptr);
    EXPECT_NE(scene.find("Level/Room/Door")->getComponent<Recorder>(), nullptr);
    GameObject* lamp = scene.find("Level/Room/Lamp");
    // Guards the label read below. The lamp must have this component and a Scripted one together,
    // so adding to an object does not drop what it already has.
    ASSERT_NE(lamp->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(lamp->getComponent<Recorder>()->label, "lamp");
    EXPECT_NE(lamp->getComponent<Scripted>(), nullptr);
    EXPECT_NE(scene.find("Extra/Inner"), nullptr);
    EXPECT_EQ(scene.settings().at("gravity"), -4);
    EXPECT_EQ(scene.settings().at("ambientLight").size(), 3u);

    struct Case {
        const char* scene;
        std::string error;
    };
    // Each file in a chain puts its own name and "extends:" before the error from the one it
    // builds on. In the loop, A asks for B, B asks for A, and A asks for B again, which is where
    // the repeat is noticed; the message therefore names A, B and A.
    const Case cases[] = {
        {"ExtendsMissingPath",
         "scenes/ExtendsMissingPath.json: add[0].at: no object at \"Level/Vault\" in scenes/Base.json"},
        {"ExtendsNothing", "scenes/ExtendsNothing.json: extends: scenes/NoSuchScene.json: cannot read the file"},
        {"ExtendsLoopA",
         "scenes/ExtendsLoopA.json: extends: scenes/ExtendsLoopB.json: extends: scenes/ExtendsLoopA.json: extends: "
         "\"ExtendsLoopB\" extends itself"},
        {"ExtendsSetMissing",
         "scenes/ExtendsSetMissing.json: add[0].set.Scripted: the object has no Scripted in scenes/Base.json"},
        {"ExtendsBadChild", "scenes/ExtendsBadChild.json: Level/Bad/Recorder.nope: unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_THAT(engine.loadSceneNow(c.scene), Contains(StartsWith(c.error)));
        // The scene loaded at the top stays current through all the rows, since each of them is
        // refused.
        EXPECT_EQ(engine.scene().name(), "ExtendedTwice");
    }
}

}  // namespace
}  // namespace sr::test
