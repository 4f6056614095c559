#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/engine/UiSystem.h"

// What the client calls every frame must not allocate once its buffers have grown: a frame that
// allocates is a frame that can stall in the allocator. This binary counts every ordinary
// allocation for it.
#if defined(__GNUC__) && !defined(__clang__)
// GCC sees the free() below inlined next to a new-expression and takes them for a mismatch; they
// are the replacement pair itself.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The non-throwing form too (the standard library's temporary buffers use it): every form that
// is freed by the delete below must come from malloc, or a sanitizer's own allocator meets free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace sr::test {
namespace {

template <class F>
long allocationsOf(F&& f) {
    const long before = gAllocations.load();
    f();
    return gAllocations.load() - before;
}

class FrameAllocationTest : public EngineTest {};

TEST_F(FrameAllocationTest, TheCounterSeesAnAllocation) {
    // Otherwise the zeros below would prove nothing.
    std::vector<std::string> kept;
    EXPECT_GE(allocationsOf([&] { kept.emplace_back(64, 'x'); }), 1);
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(FrameAllocationTest, WalkingTheSceneAllocatesNothingOnceWarm) {
    load(R"([
      {"name": "Level", "children": [
        {"name": "Floor", "children": [{"name": "Door"}, {"name": "Locker", "children": [{"name": "Key"}]}]},
        {"name": "Roof", "active": false, "children": [{"name": "Vent"}]}]},
      {"name": "Player", "children": [{"name": "Camera"}]}
    ])");
    int visits = 0;
    auto walk = [&] {
        engine.scene().forEachObject([&](GameObject&) { ++visits; });
        engine.scene().forEachObject([&](GameObject&) { ++visits; }, false);
    };
    // A nested walk: each level of nesting keeps its own stack.
    auto nested = [&] {
        engine.scene().forEachObject([&](GameObject& go) {
            if (go.name() == "Locker") walk();
        });
    };
    walk();
    nested();
    visits = 0;
    EXPECT_EQ(allocationsOf(walk), 0);
    EXPECT_EQ(visits, 9 + 7);
    EXPECT_EQ(allocationsOf(nested), 0);
}

TEST_F(FrameAllocationTest, TheDrawListAllocatesNothingOnceWarmAndFollowsChanges) {
    load(R"([
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Health", "components": [{"type": "Image"}, {"type": "Text", "text": "100"}]},
        {"name": "Panel", "components": [{"type": "Image"}], "children": [
          {"name": "Ok", "components": [{"type": "Image"}]}]}]},
      {"name": "Holder", "children": [
        {"name": "Dialog", "components": [{"type": "Canvas"}], "children": [
          {"name": "Yes", "components": [{"type": "Image"}]}]}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
        {"name": "Sky", "components": [{"type": "Image"}]}]}
    ])");
    UiSystem& ui = engine.scene().service<UiSystem>();
    auto order = [&] {
        std::vector<std::string> out;
        for (const UiDrawItem& item : ui.drawList()) out.push_back(item.object->name() + (item.text ? ":text" : ""));
        return out;
    };
    const std::vector<std::string> all{"Sky", "Health", "Health:text", "Panel", "Ok", "Yes"};
    EXPECT_EQ(order(), all);
    std::size_t drawn = 0;
    EXPECT_EQ(allocationsOf([&] { drawn = ui.drawList().size(); }), 0);
    EXPECT_EQ(drawn, all.size());

    // The list kept by the system follows the scene on the next call: hidden parts go, and a
    // canvas made later but moved ahead of another in the scene draws before it.
    object("HUD/Panel").setActive(false);
    component<Text>("HUD/Health").setEnabled(false);
    GameObject& popup = engine.scene().createObject("Popup");
    popup.addComponent<Canvas>();
    engine.scene().createObject("Note", &popup).addComponent<Image>();
    popup.transform().setParent(&object("Holder").transform());
    popup.transform().setSiblingIndex(0);
    EXPECT_EQ(order(), (std::vector<std::string>{"Sky", "Health", "Note", "Yes"}));
    object("HUD/Panel").setActive(true);
    EXPECT_EQ(allocationsOf([&] { drawn = ui.drawList().size(); }), 0);
    EXPECT_EQ(drawn, 6u);
}

}  // namespace
}  // namespace sr::test
