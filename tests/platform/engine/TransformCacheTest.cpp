// A transform keeps its world pose once worked out. Whatever was asked before, and whatever moved
// above it since, the pose it hands out is bit for bit the one worked out afresh from the local
// poses up the chain.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/FreshPose.h"

namespace sr::test {
namespace {

enum class Piece { Position, Rotation, Scale, Matrix, All };

// Reading one piece keeps only that piece (and whatever working it out kept above): the reads of
// one piece alone are what leave a tree half kept.
::testing::AssertionResult freshPose(const Transform& t, Piece piece = Piece::All) {
    const std::string name = t.gameObject().path();
    const bool all = piece == Piece::All;
    if ((all || piece == Piece::Position) && t.position() != freshPosition(t)) {
        return ::testing::AssertionFailure() << name << " position " << glm::to_string(t.position()) << ", fresh "
                                             << glm::to_string(freshPosition(t));
    }
    if ((all || piece == Piece::Rotation) && t.rotation() != freshRotation(t)) {
        return ::testing::AssertionFailure() << name << " rotation " << glm::to_string(t.rotation()) << ", fresh "
                                             << glm::to_string(freshRotation(t));
    }
    if ((all || piece == Piece::Scale) && t.lossyScale() != freshScale(t)) {
        return ::testing::AssertionFailure() << name << " scale";
    }
    if ((all || piece == Piece::Matrix) && t.localToWorldMatrix() != freshMatrix(t)) {
        return ::testing::AssertionFailure() << name << " matrix";
    }
    return ::testing::AssertionSuccess();
}

class TransformCacheTest : public EngineTest {
protected:
    Transform& make(std::string name, Transform* parent = nullptr) {
        GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
        return engine.scene().createObject(std::move(name), parentObject).transform();
    }
};

TEST_F(TransformCacheTest, ADeepChainFollowsEveryChangeAboveIt) {
    // Forty levels, each turned and stretched a little, so every level shows in the leaf.
    std::vector<Transform*> chain{&make("L0")};
    for (int i = 1; i < 40; ++i) {
        Transform& t = make("L" + std::to_string(i), chain.back());
        t.setLocalPosition({0.5f, 0.25f * static_cast<float>(i % 3), 1});
        t.setLocalEulerAngles({3, 7.0f * static_cast<float>(i), 1});
        t.setLocalScale({1.01f, 0.99f, 1});
        chain.push_back(&t);
    }
    Transform& leaf = *chain.back();
    Transform& middle = *chain[20];
    Transform& elsewhere = make("Elsewhere");
    elsewhere.setPosition({-8, 2, 5});
    elsewhere.setEulerAngles({0, 45, 0});

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the root moves",
         [&] {
             chain[0]->setLocalPosition({3, -1, 2});
         }},
        {"the root turns",
         [&] {
             chain[0]->setLocalRotation(eulerToQuat({0, 30, 10}));
         }},
        {"the root stretches",
         [&] {
             chain[0]->setLocalScale({2, 1, 0.5f});
         }},
        {"a middle level moves in world space",
         [&] {
             middle.setPosition({1, 2, 3});
         }},
        {"a middle level turns in world space",
         [&] {
             middle.setRotation(eulerToQuat({20, 0, 0}));
         }},
        {"a level just above the leaf translates",
         [&] {
             chain[38]->translate({0, 1, 0});
         }},
        {"a middle level goes under another root, keeping its world pose", [&] { middle.setParent(&elsewhere); }},
        {"the new root moves",
         [&] {
             elsewhere.setLocalPosition({0, 0, 0});
         }},
        {"the old root moves: the lower half no longer follows",
         [&] {
             chain[0]->setLocalPosition({9, 9, 9});
         }},
        {"the middle level goes back, keeping its local pose", [&] { middle.setParent(chain[19], false); }},
        {"a sibling order change", [&] { chain[5]->setSiblingIndex(0); }},
        {"the leaf goes to the top", [&] { leaf.setParent(nullptr); }},
        {"and back under the root", [&] { leaf.setParent(chain[0], false); }},
    };
    // Before each change, ask for one piece of the leaf alone, or of the middle alone, or for
    // all of both: what is kept above differs each time. After it, all must read fresh.
    struct Ask {
        const char* name;
        Piece piece;
        bool leaf, middle;
    };
    const Ask asks[] = {
        {"the leaf's position", Piece::Position, true, false},
        {"the leaf's rotation", Piece::Rotation, true, false},
        {"the leaf's scale", Piece::Scale, true, false},
        {"the leaf's matrix", Piece::Matrix, true, false},
        {"the middle's position", Piece::Position, false, true},
        {"all of both", Piece::All, true, true},
    };
    for (const Ask& ask : asks) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.name) + ", having asked for " + ask.name);
            if (ask.leaf) {
                ASSERT_TRUE(freshPose(leaf, ask.piece));
            }
            if (ask.middle) {
                ASSERT_TRUE(freshPose(middle, ask.piece));
            }
            s.change();
            EXPECT_TRUE(freshPose(leaf));
            EXPECT_TRUE(freshPose(middle));
        }
    }
    for (Transform* t : chain) EXPECT_TRUE(freshPose(*t));
}

TEST_F(TransformCacheTest, RandomChangesToATreeAlwaysReadFresh) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        std::uniform_real_distribution<float> coord(-5, 5), angle(-180, 180), stretch(0.5f, 2);
        std::vector<Transform*> all;
        for (int i = 0; i < 30; ++i) {
            // Each new one under an earlier one most of the time: trees a few levels deep.
            Transform* parent = all.empty() || pick(5) == 0 ? nullptr : all[static_cast<std::size_t>(pick(i))];
            all.push_back(&make("T" + std::to_string(seed) + "_" + std::to_string(i), parent));
        }
        for (int op = 0; op < 1500; ++op) {
            Transform& t = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
            const glm::vec3 v(coord(gen), coord(gen), coord(gen));
            switch (pick(8)) {
                case 0: t.setLocalPosition(v); break;
                case 1: t.setLocalRotation(eulerToQuat({angle(gen), angle(gen), angle(gen)})); break;
                case 2: t.setLocalScale({stretch(gen), stretch(gen), stretch(gen)}); break;
                case 3: t.setPosition(v); break;
                case 4: t.setRotation(eulerToQuat({angle(gen), angle(gen), angle(gen)})); break;
                case 5: t.rotate({angle(gen), 0, 0}, pick(2) ? Space::Self : Space::World); break;
                case 6: {
                    // A new parent that is not below it (the scene refuses those), or none.
                    Transform* p = all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
                    t.setParent(pick(4) == 0 || p->isChildOf(t) ? nullptr : p, pick(2) == 0);
                    break;
                }
                default: t.translate(v, pick(2) ? Space::Self : Space::World); break;
            }
            // A few reads between changes leave some of the tree kept and some not.
            for (int r = 0; r < 3; ++r) {
                const Transform& read = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
                ASSERT_TRUE(freshPose(read, static_cast<Piece>(pick(5)))) << "after change " << op;
            }
        }
        for (const Transform* t : all) EXPECT_TRUE(freshPose(*t));
    }
}

TEST_F(TransformCacheTest, VersionsCountOnlyOwnChangesAsBefore) {
    Transform& parent = make("Parent");
    Transform& child = make("Child", &parent);
    (void)child.position();
    const std::uint64_t before = child.version();
    parent.setLocalPosition({1, 0, 0});
    parent.setLocalRotation(eulerToQuat({0, 90, 0}));
    EXPECT_EQ(child.version(), before) << "a parent's move is not the child's own change";
    EXPECT_TRUE(freshPose(child));
    child.setLocalPosition({0, 0, 1});
    EXPECT_EQ(child.version(), before + 1);
    EXPECT_TRUE(freshPose(child));
}

}  // namespace
}  // namespace sr::test
