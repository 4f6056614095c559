// The registry keeps a view of where its NPCs stand between searches. Whatever happens between
// two searches (moves of NPCs and of what they stand under, new parents, activation, destroys,
// faction changes, the list edited), every search must choose exactly what one plain pass down
// the list chooses, and leave the same list behind.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/FreshPose.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"

namespace sr::test {
namespace {

// Everything a search can change: its return value, the four fields it writes on the asker, and
// the list it leaves behind. The real search is compared with this piece by piece.
struct Outcome {
    kit::NpcRegistry::Choice choice = kit::NpcRegistry::Choice::Unchanged;
    Ref<Transform> target;
    Ref<kit::NpcRecord> targetNpc;
    float targetEyeHeight = 0;
    glm::vec3 lastVisible{0, 0, 0};
    std::vector<Ref<kit::NpcRecord>> listAfter;
};

// The search as one pass down the list: squeeze out the gone, skip the asker, the inactive, the
// ones being destroyed and the friendly, keep the first of the nearest inside the radius; then
// the player, standing, against it.
Outcome plainSearch(std::vector<Ref<kit::NpcRecord>> list, const kit::NpcRecord& asker, float radius, int faction,
                    const GameObject* player) {
    Outcome out;
    // The outcome starts from the asker's present values, because a search that finds nobody must
    // leave them untouched.
    out.target = asker.target;
    out.targetNpc = asker.TargetAIComponent;
    out.targetEyeHeight = asker.targetEyeHeight;
    out.lastVisible = asker.lastVisibleTargetPosition;
    const glm::vec3 origin = freshPosition(asker.transform());
    kit::NpcRecord* nearest = nullptr;
    // Squaring drops the sign, so a radius of -6 still finds NPCs within 6 m. A radius of 0 finds
    // none, since no squared distance is below 0, and with an endless radius an NPC at infinity
    // stays out because infinity is not less than infinity.
    float nearestSq = radius * radius;
    const float radiusSq = nearestSq;
    for (const Ref<kit::NpcRecord>& ref : list) {
        kit::NpcRecord* npc = ref.get();
        if (!npc) continue;
        // Recorded before the other checks: only references that no longer resolve leave the list.
        // The asker, inactive, dying and friendly NPCs stay in it, as does an entry listed twice.
        out.listAfter.push_back(ref);
        if (npc == &asker) continue;
        const GameObject& go = npc->gameObject();
        if (!go.activeInHierarchy() || go.isDestroyPending() || !kit::factionsHostile(faction, npc->factionNum))
            continue;
        const glm::vec3 d = freshPosition(go.transform()) - origin;
        const float distSq = glm::dot(d, d);
        // The strict comparison keeps the first of several equally near NPCs: after one at 25,
        // another at 25 does not replace it. List order therefore decides ties, and the registry's
        // view has to preserve it.
        if (distSq < radiusSq && distSq < nearestSq) {
            nearest = npc;
            nearestSq = distSq;
        }
    }
    // No player means an infinite distance, which fails the radius test below without a case of
    // its own.
    const float playerDistance =
        player ? glm::distance(origin, freshPosition(player->transform())) : std::numeric_limits<float>::infinity();
    // With no NPC found the radius stands in for its distance, so a player at 5 m inside a radius
    // of 8 still wins, since 8 <= 5 is false.
    const float nearestDistance = nearest ? std::sqrt(nearestSq) : radius;
    // The NPC branch is taken when the player is no candidate or is no nearer than the NPC, so 5 m
    // against 5 m goes to the NPC. A negative radius ends up here too, because no distance is
    // below it; such a search can find NPCs but not the player.
    if (faction == 1 || !player || playerDistance >= radius || nearestDistance <= playerDistance) {
        if (!nearest) return out;
        const Transform& t = nearest->transform();
        out.choice = kit::NpcRegistry::Choice::Npc;
        out.target = Ref<Transform>(const_cast<Transform*>(&t));
        out.targetNpc = nearest;
        out.targetEyeHeight = nearest->eyeHeight;
        // The up axis is rotated first and then scaled by the eye height. The test compares this
        // vector for exact equality, so a different order of operations could fail by a rounding
        // step.
        out.lastVisible = freshPosition(t) + freshRotation(t) * glm::vec3(0, 1, 0) * nearest->eyeHeight;
        return out;
    }
    // lastVisible is left alone in this branch; choosing the player does not update it.
    out.choice = kit::NpcRegistry::Choice::Player;
    out.target = Ref<Transform>(&const_cast<GameObject*>(player)->transform());
    out.targetNpc = nullptr;
    out.targetEyeHeight = 0.25f * 2.0f;  // no capsule on this player
    return out;
}

// One random run. The fixed seed repeats the same sequence with the same standard library, so a
// failing operation number can be reached again.
struct Battle {
    const char* name;
    unsigned seed;
    int npcs;
    int operations;
};

const Battle kBattles[] = {
    {"a squad, long", 11, 24, 1200},
    {"a crowd", 12, 70, 700},
    {"an army, short", 13, 260, 250},
};

class NpcRegistryViewTest : public KitTest {};

TEST_F(NpcRegistryViewTest, EverySearchChoosesWhatAPlainPassChooses) {
    for (const Battle& b : kBattles) {
        SCOPED_TRACE(b.name);
        load(R"({"objects": []})");
        Scene& scene = engine.scene();
        std::mt19937 gen(b.seed);
        // Gives 0 to n - 1, so n must be at least 1.
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        // Whole metres most of the time, so that distances tie often and exactly.
        auto spot = [&]() {
            // One spot in ten is arbitrary. The others lie on a grid of 21 × 2 × 21 points, small
            // enough that many NPCs share a distance from the asker.
            if (pick(10) == 0) {
                std::uniform_real_distribution<float> any(-12, 12);
                return glm::vec3(any(gen), any(gen), any(gen));
            }
            return glm::vec3(static_cast<float>(pick(21) - 10),
                             static_cast<float>(pick(2)),
                             static_cast<float>(pick(21) - 10));
        };

        auto& registry = *scene.createObject("NPC Manager").addComponent<kit::NpcRegistry>();
        // What NPCs stand under: one left as it is (whole metres stay whole), one turned, one
        // inside the first.
        std::vector<GameObject*> holders{&scene.createObject("Squad"), &scene.createObject("Turned")};
        holders.push_back(&scene.createObject("Inner", holders[0]));
        // The odd angle makes world positions under this holder depend on rounding, so the
        // registry and the plain pass have to compute them alike to agree exactly.
        holders[1]->transform().setEulerAngles({0, 37, 0});
        holders[2]->transform().setLocalPosition({2, 0, -3});
        GameObject* player = nullptr;

        // Keeps a reference to each NPC made, including those destroyed or unregistered later.
        // Those also get picked, as askers while they exist and as dead entries for the list
        // edits.
        std::vector<Ref<kit::NpcRecord>> made;
        auto makeNpc = [&]() {
            // A draw of 3 means no parent, so about a quarter of the NPCs stand at the top level.
            const int under = pick(4);
            GameObject& go = scene.createObject("Npc" + std::to_string(made.size()),
                                                under < 3 ? holders[static_cast<std::size_t>(under)] : nullptr);
            auto* npc = go.addComponent<kit::NpcRecord>();
            npc->factionNum = 1 + pick(3);
            npc->eyeHeight = 0.5f * static_cast<float>(pick(4));
            go.transform().setPosition(spot());
            registry.Register(npc);
            made.emplace_back(npc);
        };
        for (int i = 0; i < b.npcs; ++i) makeNpc();
        // Picks may hit NPCs that are gone, so it tries eight times and then gives up with null.
        // Callers have to check.
        auto anyNpc = [&]() -> kit::NpcRecord* {
            for (int tries = 0; tries < 8; ++tries) {
                if (kit::NpcRecord* npc = made[static_cast<std::size_t>(pick(static_cast<int>(made.size())))].get()) {
                    return npc;
                }
            }
            return nullptr;
        };

        int searches = 0, chosen = 0;
        auto searchOnce = [&]() {
            kit::NpcRecord* asker = anyNpc();
            if (!asker) return;
            // Whole radii land exactly on whole-metre distances; 0, a negative and an endless
            // one as well.
            const float radii[] = {0, -6, 1, 3, 5, 8, 12.5f, 30, std::numeric_limits<float>::infinity()};
            // The 9 must match the number of radii above.
            const float radius = radii[static_cast<std::size_t>(pick(9))];
            // Drawn apart from the asker's own factionNum, since the search goes by the faction it
            // is given. 0 and 4 find no hostile NPC but may still find the player.
            const int faction = pick(5);
            // The player as the registry sees it (it looks the tag up once a frame).
            const Outcome expected = plainSearch(registry.Npcs, *asker, radius, faction, registry.player());
            // The plain pass has to come first: this call overwrites the asker's fields and
            // squeezes the list, which are the plain pass's input.
            const auto choice = registry.findClosestTarget(*asker, radius, faction);
            ++searches;
            chosen += choice == kit::NpcRegistry::Choice::Npc ? 1 : 0;
            ASSERT_EQ(choice, expected.choice) << "radius " << radius << ", faction " << faction;
            ASSERT_TRUE(asker->target == expected.target) << "radius " << radius << ", faction " << faction;
            ASSERT_TRUE(asker->TargetAIComponent == expected.targetNpc);
            ASSERT_EQ(asker->targetEyeHeight, expected.targetEyeHeight);
            ASSERT_EQ(asker->lastVisibleTargetPosition, expected.lastVisible);
            // Compares order and duplicates as well as content, so the registry may not sort or
            // clean up its public list to suit its view.
            ASSERT_TRUE(registry.Npcs == expected.listAfter) << "the list left behind";
        };
        for (int op = 0; op < b.operations; ++op) {
            SCOPED_TRACE("operation " + std::to_string(op));
            kit::NpcRecord* some = anyNpc();
            GameObject* holder = holders[static_cast<std::size_t>(pick(3))];
            // Numbers 0 to 14 have their own case, while 15 and 16 fall through to a single
            // search. Several changes therefore often pile up between two searches.
            switch (pick(17)) {
                case 0:
                    if (some) some->transform().setPosition(spot());
                    break;
                case 1:
                    if (some && pick(20) == 0) {
                        // Never inside any radius.
                        some->transform().setPosition({std::numeric_limits<float>::infinity(), 0, 0});
                    }
                    break;
                // Moving or turning a holder shifts the NPCs below it without touching their own
                // transforms, and moving the first holder carries the inner one along. A view that
                // watched only the NPCs would go stale here.
                case 2: holder->transform().setPosition(spot()); break;
                case 3: holder->transform().rotate({0, 90.0f * static_cast<float>(pick(3)), 0}); break;
                case 4:
                    // Moves the NPC up to the holder's parent or to the top level; half the time
                    // the next statement then puts it under the holder itself.
                    if (some)
                        some->transform().setParent(pick(3) ? holder->transform().parent() : nullptr, pick(2) == 0);
                    if (some && pick(2)) some->transform().setParent(&holder->transform());
                    break;
                case 5:
                    if (some) some->gameObject().setActive(!some->gameObject().activeSelf());
                    break;
                // Switching a holder off makes the NPCs under it inactive while their own flags
                // stay set, so activeSelf alone would not be enough to judge them.
                case 6: holder->setActive(pick(3) != 0); break;
                case 7:
                    // The object stays resolvable until a frame is stepped, so the searches before
                    // that meet an NPC that is listed but being destroyed.
                    if (some && pick(3) == 0) scene.destroy(&some->gameObject());
                    break;
                case 8:
                    if (some && pick(6) == 0) {
                        // Two further ways to go: the record dies while its object lives on, or
                        // the object is gone at once without waiting for the frame to end.
                        if (pick(2)) scene.destroy(some);  // the record alone
                        else scene.destroyImmediate(&some->gameObject());
                    }
                    break;
                case 9:
                    if (some) some->factionNum = pick(5);  // 0 and 4 are at peace with everyone
                    break;
                case 10:
                    if (pick(2)) makeNpc();
                    else if (some) registry.Unregister(some);
                    break;
                case 11:
                    // The list edited by hand: an entry twice, one gone, one replaced in place.
                    if (some && pick(3) == 0) registry.Npcs.push_back(some);
                    // Replacing an entry keeps the list's length, so a view that checked only the
                    // size would miss it. The new entry may be a dead reference or one that is
                    // already listed.
                    if (!registry.Npcs.empty() && pick(3) == 0) {
                        registry.Npcs[static_cast<std::size_t>(pick(static_cast<int>(registry.Npcs.size())))] =
                            made[static_cast<std::size_t>(pick(static_cast<int>(made.size())))];
                    }
                    break;
                case 12:
                    // The player is created on the first draw of this case and only moved
                    // afterwards, so the early searches run without one.
                    if (!player) {
                        player = &scene.createObject("Player");
                        player->setTag("Player");
                    }
                    player->transform().setPosition(spot());
                    break;
                // Ends the frame, which completes the pending destroys and lets the registry look
                // up the player again.
                case 13: stepFrames(1); break;
                case 14:
                    // A burst of searches with only faction changes between them, as in a frame
                    // where every NPC searches and scripts may turn one.
                    for (int n = 0; n < 6; ++n) {
                        if (kit::NpcRecord* turned = anyNpc(); turned && pick(2)) turned->factionNum = pick(5);
                        searchOnce();
                    }
                    break;
                default: searchOnce(); break;
            }
            // A failed ASSERT inside searchOnce returns from that lambda only. This check stops
            // the whole run, so that later operations do not report errors following from the
            // first.
            if (::testing::Test::HasFatalFailure()) return;
        }
        // The run must have been a real test of the choice, not a string of empty searches.
        EXPECT_GT(chosen, searches / 10) << searches << " searches";
    }
}

// No frame is stepped in this test, so a view refreshed once a frame would give outdated answers.
// Each step is a change followed directly by a search.
TEST_F(NpcRegistryViewTest, ChangesEarlierInTheFrameAreSeen) {
    load(R"({"objects": []})");
    Scene& scene = engine.scene();
    auto& registry = *scene.createObject("NPC Manager").addComponent<kit::NpcRegistry>();
    GameObject& holder = scene.createObject("Holder");
    auto npc = [&](const char* name, int faction, float z) -> kit::NpcRecord& {
        // The asker and both targets share one parent, so moving it keeps their distances, and
        // switching it off takes out both targets at once.
        auto& n = *scene.createObject(name, &holder).addComponent<kit::NpcRecord>();
        n.factionNum = faction;
        n.transform().setPosition({0, 0, z});
        registry.Register(&n);
        return n;
    };
    kit::NpcRecord& asker = npc("Asker", 2, 0);
    kit::NpcRecord& near = npc("Near", 1, 3);
    kit::NpcRecord& far = npc("Far", 1, 6);
    auto aimedAt = [&]() {
        // Cleared before each search, because a search without a result would otherwise leave the
        // previous step's name to be reported.
        asker.target = nullptr;
        registry.findClosestTarget(asker, 30, 2);
        return asker.target ? asker.target->gameObject().name() : std::string("-");
    };

    struct Step {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    // The steps build on each other and their order matters. Near starts at 3 m and Far at 6; once
    // Near moves to 9, Far is the nearest whenever it is hostile and active. The holder's move
    // shifts all three by -1 and changes no distance, and the asker's half metre aside leaves Near
    // about 9.01 m away, well inside the radius of 30.
    const Step steps[] = {
        {"as placed", [] {}, "Near"},
        {"the near one walks away",
         [&] {
             near.transform().setPosition({0, 0, 9});
         },
         "Far"},
        {"the holder moves, the asker with it",
         [&] {
             holder.transform().setPosition({0, 0, -1});
         },
         "Far"},
        {"the far one turns friendly", [&] { far.factionNum = 2; }, "Near"},
        {"and back", [&] { far.factionNum = 1; }, "Far"},
        {"the far one turns friendly again", [&] { far.factionNum = 2; }, "Near"},
        {"the asker steps aside",
         [&] {
             asker.transform().setPosition({0.5f, 0, -1});
         },
         "Near"},
        {"the far one turns hostile, nothing else changing", [&] { far.factionNum = 3; }, "Far"},
        {"the far one is switched off", [&] { far.gameObject().setActive(false); }, "Near"},
        {"the holder is switched off", [&] { holder.setActive(false); }, "-"},
        {"and on", [&] { holder.setActive(true); }, "Near"},
        {"the near one is being destroyed", [&] { scene.destroy(&near.gameObject()); }, "-"},
        {"the far one comes back", [&] { far.gameObject().setActive(true); }, "Far"},
        {"the far one leaves the list", [&] { registry.Unregister(&far); }, "-"},
        {"and joins again", [&] { registry.Register(&far); }, "Far"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(aimedAt(), s.expected);
    }
}

}  // namespace
}  // namespace sr::test
