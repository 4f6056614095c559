// The shipped missions as a player sees them: every person a figure, every set piece something
// drawn where the player comes to work it. What is drawn is data that headless runs keep, so the
// scene is read as loaded, its levels still inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "game/GameRegistration.h"
#include "game/enemies/CharacterDamage.h"
#include "platform/engine/Collider.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ModelRenderer.h"

namespace sr::test {
namespace {

constexpr int kHostageLayer = 26;

class ShippedLooksTest : public EngineTest {
protected:
    ShippedLooksTest() : EngineTest(STRONGROOM_CONTENT_DIR) {
        app::registerAll(engine.registry());
        game::registerGameRunValues(engine.runValues());
        engine.runValues().resetAll();
    }

    void SetUp() override {
        const auto errors = engine.loadSceneNow("gamePlay");
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // The object and everything under it, inactive ones too.
    static void collect(GameObject& go, std::vector<GameObject*>& out) {
        out.push_back(&go);
        for (Transform* c : go.transform().children()) collect(c->gameObject(), out);
    }
    std::vector<GameObject*> under(std::string_view path) {
        std::vector<GameObject*> out;
        collect(object(path), out);
        return out;
    }

    // What draws the object: a model on it or on its "Look" child.
    static const ModelRenderer* figureOf(const GameObject& go) {
        if (const auto* m = go.getComponent<ModelRenderer>()) return m;
        for (Transform* c : go.transform().children()) {
            if (c->gameObject().name() == "Look") return c->gameObject().getComponent<ModelRenderer>();
        }
        return nullptr;
    }
    static bool draws(const GameObject& go) {
        return go.getComponent<ModelRenderer>() != nullptr || go.getComponent<MeshRenderer>() != nullptr;
    }
};

TEST_F(ShippedLooksTest, EveryRobberAndHostageOfTheMissionsIsAFigureAndTheRobbersVary) {
    std::set<std::string> robberLooks;
    int robbers = 0;
    int hostages = 0;
    for (GameObject* go : under("Levels")) {
        if (go->getComponent<game::CharacterDamage>()) {
            ++robbers;
            const ModelRenderer* m = figureOf(*go);
            ASSERT_NE(m, nullptr) << go->path() << ": a robber with no model";
            EXPECT_EQ(m->model, "models/robber.glb") << go->path();
            std::string look;
            for (const MaterialOverride& o : m->materials) {
                EXPECT_NE(o.slot, "HiVis") << go->path() << ": the band is how a robber reads against any room";
                look += o.slot + ">" + o.material + " ";
            }
            robberLooks.insert(look);
        } else if (go->layer() == kHostageLayer && go->getComponent<Collider>()) {
            ++hostages;
            const ModelRenderer* m = figureOf(*go);
            ASSERT_NE(m, nullptr) << go->path() << ": a hostage with no model";
            EXPECT_TRUE(m->model == "models/hostage.glb" || m->model == "models/hostage_teller.glb")
                << go->path() << ": " << m->model;
        }
    }
    EXPECT_GT(robbers, 0);
    EXPECT_GT(hostages, 0);
    EXPECT_GE(robberLooks.size(), 3u) << "a gang of clones";
}

// Metres from a point to an object's trigger box (axis-aligned: the spots are not turned).
float distanceToVolume(const GameObject& spot, const glm::vec3& p) {
    const auto* box = spot.getComponent<BoxCollider>();
    const glm::vec3 c = spot.transform().position() + (box ? box->center : glm::vec3(0));
    const glm::vec3 half = box ? box->size * 0.5f : glm::vec3(0);
    const glm::vec3 d = glm::max(glm::abs(p - c) - half, glm::vec3(0));
    return glm::length(d);
}

TEST_F(ShippedLooksTest, EverySetPieceSpotHasSomethingDrawnWithinReachOfIt) {
    // A spot is the volume where a set piece offers itself, found by its handler (or by name
    // where the handler is a generic one).
    const std::vector<std::string> handlers = {"DoorHighJack",
                                               "alarmHandler",
                                               "LockerHandler",
                                               "SearchLightOn",
                                               "doorOpen",
                                               "VoltCodeArea",
                                               "ElevatorCrushCollider",
                                               "HealthPickup"};
    constexpr float kReach = 1.5f;
    int spots = 0;
    for (Transform* levelT : object("Levels").transform().children()) {
        std::vector<GameObject*> level;
        collect(levelT->gameObject(), level);
        for (GameObject* spot : level) {
            const bool isSpot =
                spot->name() == "PanelZone" || std::any_of(handlers.begin(), handlers.end(), [&](const std::string& h) {
                    return spot->getComponent(h) != nullptr;
                });
            if (!isSpot) continue;
            ++spots;
            float nearest = 1e9f;
            for (GameObject* thing : level) {
                if (!draws(*thing) || thing->compareTag("Flesh") || thing->layer() == kHostageLayer) continue;
                nearest = std::min(nearest, distanceToVolume(*spot, thing->transform().position()));
            }
            EXPECT_LE(nearest, kReach) << spot->path() << ": nothing drawn within reach (nearest " << nearest << " m)";
        }
    }
    EXPECT_GT(spots, 0);
}

}  // namespace
}  // namespace sr::test
