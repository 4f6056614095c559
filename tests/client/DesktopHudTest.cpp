// The desktop HUD's reading of a real mission (no window: the reader and the Objective key work on
// the scene alone), and the pain flash leaving the crosshair in play.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "client/DesktopHud.h"
#include "client/HudReader.h"
#include "client/UiRenderer.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"

namespace sr::client {
namespace {

// One frame at 60 to the second, which lets the tests count time in frames: 60 * 12 steps are
// twelve seconds.
constexpr double kStep = 1.0 / 60;

// Throws when the object or component is absent, so a test stops with the path in the message, and
// callers can use the reference without a check.
Component& componentNamed(Scene& scene, const std::string& path, const std::string& type) {
    GameObject* go = scene.find(path);
    if (!go) throw std::runtime_error("no object " + path);
    Component* c = go->getComponent(type);
    if (!c) throw std::runtime_error(path + " has no " + type);
    return *c;
}

// Calls a reflected operation by name, so the test needs no header of the game's components. A
// failed ASSERT leaves only this helper; the calling test is marked as failed but carries on.
void call(Component& c, const std::string& op, const std::vector<Value>& args = {}) {
    const OpInfo* info = c.typeInfo().findOp(op);
    ASSERT_NE(info, nullptr) << op;
    std::string err;
    ASSERT_TRUE(info->call(c, args, err)) << op << ": " << err;
}

// Writes a field through reflection; a value the field does not take fails the test with the
// reason in err.
void setField(Component& c, const std::string& field, const Value& v) {
    const FieldInfo* f = c.typeInfo().findField(field);
    ASSERT_NE(f, nullptr) << field;
    std::string err;
    ASSERT_TRUE(f->set(c, v, err)) << field << ": " << err;
}

// The name must be a field the component's type reflects, as the lookup result is used at once.
Value field(const Component& c, const std::string& name) { return c.typeInfo().findField(name)->get(c); }

// Mission 2 as a player meets it: the loading screen, the objective typed out, OK.
class MissionHud : public ::testing::Test {
protected:
    MissionHud() : engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1}) {
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
        // The run values have to be registered before resetAll can give them their starting
        // values, and both must precede SetUp, which looks up the current level and changes it.
        game::registerGameRunValues(engine.runValues());
        engine.runValues().resetAll();
    }

    // Done here and not in the constructor because ASSERT cannot be used in a constructor. The
    // level is set before the scene is loaded, so that the scene starts with it in place.
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(engine.runValues().find("MyGameConstants.currentLevel")->set(Value(2), err)) << err;
        const auto errors = engine.loadSceneNow("gamePlay");
        ASSERT_TRUE(errors.empty()) << errors.front();
        GameObject* ok = engine.scene().find("HUD/Objective/OkButton");
        ASSERT_NE(ok, nullptr);
        // Stops at the first frame the button is really visible, its parents being active too. The
        // limit of 720 frames turns a dialog that does not come into a failure instead of an
        // endless loop.
        for (int i = 0; i < 60 * 12 && !ok->activeInHierarchy(); ++i) step();
        ASSERT_TRUE(ok->activeInHierarchy()) << "no objective OK by 12 s";
    }

    // The reader is updated after each engine frame, not once at the end, so that it sees every
    // change in the frame it happened. It is given realTime(), which is why the tests can compare
    // its moments with the engine's clock exactly.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.step(kStep);
            reader.update(engine.scene(), engine.realTime());
        }
    }
    // Calls the operation behind the OK button without a click, then runs a frame so the reader
    // sees the dialog closed.
    void answerObjective() {
        call(componentNamed(engine.scene(), "HUD", "uiHandler"), "okButtonClicked");
        step();
    }
    Component& player() { return componentNamed(engine.scene(), "Player", "FPSPlayer"); }
    // Gathers the robbers now in any registry of the scene, skipping empty entries. The pointers
    // are borrowed: the scene owns the objects, and a killed robber must not be used through an
    // old list.
    std::vector<kit::NpcRecord*> robbers() {
        std::vector<kit::NpcRecord*> out;
        engine.scene().forEachObject([&](GameObject& go) {
            if (auto* r = go.getComponent<kit::NpcRegistry>()) {
                for (const auto& npc : r->Npcs) {
                    if (npc) out.push_back(npc.get());
                }
            }
        });
        return out;
    }

    Engine engine;
    HudReader reader;
};

TEST_F(MissionHud, ReadsHealthAndTheWeaponInHandAsTheMissionsOwnHudHasThem) {
    // A reference to the reader's own snapshot, so it shows the new values after each later
    // update.
    const HudSnapshot& s = reader.snapshot();
    ASSERT_TRUE(s.inMission);
    float hp = 0;
    ASSERT_TRUE(field(player(), "hitPoints").toFloat(hp));
    EXPECT_EQ(s.health, hp);
    EXPECT_TRUE(s.haveWeapon);
    EXPECT_TRUE(s.firearm);
    EXPECT_EQ(s.weaponName, "DEFAULT SNIPER") << "the mission starts with the shop's first gun";
    EXPECT_EQ(s.fireMode, "SEMI");
    // The game's own text shows "magazine/clip"; the desktop readout has the same magazine.
    const Component& ammoText = componentNamed(engine.scene(), "HUD/Ammo", "Text");
    const std::string shown = *field(ammoText, "text").as<std::string>();
    // Takes the part before the slash: a text of "5/20" would give "5" to compare with the
    // magazine.
    EXPECT_EQ(shown.substr(0, shown.find('/')), std::to_string(s.magazine));
    EXPECT_GT(s.reserve, 0);
    ASSERT_TRUE(s.ammoTextObject);
    EXPECT_EQ(s.ammoTextObject->path(), "HUD/Ammo");
    ASSERT_TRUE(s.healthBarObject);
    EXPECT_EQ(s.aimingReticle, "Reticle");
    EXPECT_EQ(s.enemyReticle, "EnemyReticle");
}

TEST_F(MissionHud, TheObjectiveIsTakenOnceItsDialogClosesAndShowsOnTheObjectiveKey) {
    const ClientSettings settings;
    DesktopHud hud(engine, settings);
    // The HUD reads the scene for itself and must be updated by hand; the fixture's step() updates
    // only the fixture's reader.
    hud.update();
    EXPECT_EQ(reader.snapshot().objective, "") << "still being typed out behind its dialog";
    answerObjective();
    hud.update();
    EXPECT_EQ(hud.snapshot().objective, "Eliminate the Robbers before they catch you.");
    EXPECT_TRUE(hud.objectiveShown()) << "shown after it changed";

    // The key puts it away, and brings it back; a while later it goes by itself. The bindings hold
    // the Objective button while its key (O by default) is down.
    const auto press = [&](bool down) {
        // The button is set first, the engine then takes it into a frame, and only after that can
        // the HUD see it as pressed.
        engine.input().setButton("Objective", down);
        engine.step(kStep);
        hud.update();
    };
    press(true);
    EXPECT_FALSE(hud.objectiveShown());
    // The release is needed between the two presses: the HUD reacts to the button going down, and
    // holding it would not count as a second press.
    press(false);
    press(true);
    EXPECT_TRUE(hud.objectiveShown());
    press(false);
    // Runs the full display time in frames with the key up. The two extra frames carry it past the
    // limit despite the cut to a whole number and rounding in the summed steps.
    for (int i = 0; i < static_cast<int>(DesktopHud::kObjectiveSeconds * 60) + 2; ++i) press(false);
    EXPECT_FALSE(hud.objectiveShown());
}

TEST_F(MissionHud, AHitOnARobberMarksTheMomentAndTheKillingHitSaysSo) {
    answerObjective();
    const auto all = robbers();
    // Two are required so that one robber remains after the other is killed.
    ASSERT_GE(all.size(), 2u);
    Component& damage = componentNamed(engine.scene(), all[0]->gameObject().path(), "CharacterDamage");
    step();
    EXPECT_EQ(reader.snapshot().hitAt, HudSnapshot::kNever);

    call(damage, "ApplyDamage", {Value(1.0f)});
    step();
    EXPECT_EQ(reader.snapshot().hitAt, engine.realTime());
    EXPECT_FALSE(reader.snapshot().hitKilled);
    // Ten frames without a hit: the mark must keep its old time while the clock moves on. A reader
    // that marked the same damage again each frame would make the two equal.
    step(10);
    EXPECT_LT(reader.snapshot().hitAt, engine.realTime()) << "one hit, one mark";

    // The killing hit takes the robber off the registry in the same frame; it is still seen.
    call(damage, "ApplyDamage", {Value(10000.0f)});
    step();
    EXPECT_EQ(reader.snapshot().hitAt, engine.realTime());
    EXPECT_TRUE(reader.snapshot().hitKilled);
}

TEST_F(MissionHud, AHitTakenPointsAtTheRobberWhoFiredIt) {
    answerObjective();
    const auto all = robbers();
    ASSERT_FALSE(all.empty());
    Component& gun = componentNamed(engine.scene(), all[0]->gameObject().path(), "NPCAttack");
    const Camera* cam = Camera::main(engine.scene());
    ASSERT_NE(cam, nullptr);
    const glm::vec3 eye = cam->transform().position();
    // The camera's own right-hand direction in world space, got by turning the x axis with its
    // rotation.
    const glm::vec3 right = cam->transform().rotation() * glm::vec3(1, 0, 0);

    // The robber's shot came from five metres to the player's right.
    int shots = 0;
    ASSERT_TRUE(field(gun, "shotsFired").toInt(shots));
    const glm::vec3 origin = eye + right * 5.0f;
    setField(gun, "rayOrigin", Value(origin));
    // A count one higher than at the reader's last update is what makes this robber the one who
    // has just fired; the origin set above tells where from.
    setField(gun, "shotsFired", Value(shots + 1));
    call(player(), "ApplyDamage", {Value(5.0f)});
    // Updates the reader without an engine step, so no robber can act in between. The added
    // millisecond sets this moment apart from the last frame's, which makes the exact comparison
    // below meaningful.
    reader.update(engine.scene(), engine.realTime() + 0.001);
    const HudSnapshot& s = reader.snapshot();
    EXPECT_EQ(s.hurtAt, engine.realTime() + 0.001);
    ASSERT_TRUE(s.hurtFromKnown);
    // The hit jolts the view a little; the mark is where the shooter is from the view after it.
    const glm::vec3 local = glm::inverse(cam->transform().rotation()) * (origin - cam->transform().position());
    // Zero is straight ahead and positive is to the right: a shooter at local (5, 0, 0) gives
    // atan2(5, 0), which is 90 degrees. The jolt shifts that somewhat, so the expected angle is
    // worked out from the camera as it is now.
    EXPECT_NEAR(s.hurtBearing, std::atan2(local.x, local.z) * 180 / 3.14159265f, 2);
    EXPECT_GT(s.hurtBearing, 45) << "on the right";

    // Hurt with no robber firing (a crushing lift): the moment, with no side to show.
    call(player(), "ApplyDamage", {Value(5.0f)});
    // The shot count has not changed since the last update, so this hurt has no shooter, and the
    // bearing known from the first hit must not be carried over.
    reader.update(engine.scene(), engine.realTime() + 0.002);
    EXPECT_EQ(s.hurtAt, engine.realTime() + 0.002);
    EXPECT_FALSE(s.hurtFromKnown);
}

TEST_F(MissionHud, TheCompassMarkIsOnTheSideOfTheScreenTheNearestRobberIsOn) {
    answerObjective();
    const HudSnapshot& s = reader.snapshot();
    ASSERT_TRUE(s.haveGoal);
    const Camera* cam = Camera::main(engine.scene());
    const glm::vec3 eye = cam->transform().position();
    // The robber the mark is for: the nearest on the ground still standing.
    kit::NpcRecord* nearest = nullptr;
    float best = 0;
    for (kit::NpcRecord* r : robbers()) {
        const glm::vec3 at = r->transform().position();
        // Distance over the ground, leaving height out: a robber 3 m away in x and 4 m in z is at
        // 5 m on whichever floor he stands.
        const float d = std::hypot(at.x - eye.x, at.z - eye.z);
        // The first robber is taken whatever best holds, so its starting zero is never compared.
        // On a tie the earlier one stays.
        if (!nearest || d < best) nearest = r, best = d;
    }
    ASSERT_NE(nearest, nullptr);
    EXPECT_NEAR(s.goalDistance, best, 0.01f);
    const glm::vec3 screen = cam->worldToScreenPoint(nearest->transform().position());
    // A positive z means the point lies in front of the camera. Only then does its screen x tell
    // the side.
    if (screen.z > 0) {
        // Positive to the right of the middle: on a screen 1280 wide, x = 800 gives 160. Only the
        // sign is compared with the bearing, as pixels and degrees do not match in size.
        const float fromMiddle = screen.x - static_cast<float>(engine.service<Screen>().width()) / 2;
        EXPECT_EQ(fromMiddle > 0, s.goalBearing > 0) << "screen x " << screen.x << ", bearing " << s.goalBearing;
    } else {
        EXPECT_GT(std::fabs(s.goalBearing), 90) << "behind the view";
    }
}

// A hit's red flash lies over the whole screen; it must not count as a panel that ends play.
TEST(DesktopLayers, ThePainFlashLeavesTheCrosshairInPlayWhereAFadeDoesNot) {
    // Builds the same scene for both cases: an opaque full-screen sheet on a canvas sorted above
    // the crosshair's, 9 over 5. Only the component on the sheet's canvas differs, so it alone
    // decides the result.
    const auto scene = [](const char* overlay) {
        return std::string(R"([
          {"name": "Over", "components": [{"type": "Canvas", "sortingOrder": 9}, )") +
               overlay + R"(], "children": [{"name": "Sheet", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "raycastTarget": false, "color": [0.2, 0, 0, 1]}]}]},
          {"name": "Crosshair", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
            {"name": "Reticle", "components": [
              {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [32, 32]},
              {"type": "Image", "raycastTarget": false}, {"type": "Crosshair"}]}]}
        ])";
    };
    struct Case {
        const char* name;
        const char* overlay;
        bool crosshair;
    };
    const Case cases[] = {
        {"the pain flash", R"({"type": "PainFlash"})", true},
        {"a screen fade", R"({"type": "ScreenFade"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
        const auto errors = engine.loadSceneFromJson("Flash", nlohmann::json::parse(scene(c.overlay)), "scenes/F.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        // The sheet keeps the colour it was given: neither effect has been started.
        engine.scene().find("Over/Sheet")->getComponent<Image>()->color = Color{0.2f, 0, 0, 1};
        engine.step(kStep);
        // Set again after the step, so that the layers are judged with an opaque sheet even if the
        // overlay component changed the colour during that frame.
        engine.scene().find("Over/Sheet")->getComponent<Image>()->color = Color{0.2f, 0, 0, 1};
        const auto& items = engine.scene().service<UiSystem>().drawList();
        const UiRenderer::Layers layers = UiRenderer::layers(items, 1280, 720);
        EXPECT_EQ(layers.worldMarks.size(), c.crosshair ? 1u : 0u);
        // The two checks go together: a covered screen leaves no world marks, and an uncovered one
        // has just the reticle.
        EXPECT_EQ(layers.covered, !c.crosshair);
    }
}

}  // namespace
}  // namespace sr::client
