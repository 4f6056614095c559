/*
 * Drives the screen fade and the pain flash frame by frame and checks their alpha, their image and
 * when their object disappears. Each test loads an empty scene, makes its objects from templates
 * and steps time in known amounts, so the expected alpha follows from simple proportions. Fade-ins
 * and flashes end by removing their object, so the tests hold a Ref beside the plain reference and
 * ask the Ref whether the object still exists.
 */
#include "platform/kit/KitFixture.h"
#include "platform/kit/PainFlash.h"
#include "platform/kit/ScreenFade.h"

namespace sr::test {
namespace {

class ScreenFadeTest : public KitTest {
protected:
    // An instance of a fade template, as the player and the cut scenes make one.
    GameObject& make(const char* templ) {
        // An unknown template gives null; throwing ends the test with the template's name instead
        // of dereferencing it.
        GameObject* go = engine.instantiate(TemplateRef{templ}, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        if (!go) throw std::runtime_error(std::string("no template ") + templ);
        return *go;
    }
    // A quarter is exact in binary floating point, so repeated steps add up without rounding.
    static constexpr double kQuarter = 0.25;
};

TEST_F(ScreenFadeTest, AFadeInRunsFromTheColourToClearInRealTimeThenRemovesItsObject) {
    load(R"({"objects": []})");
    GameObject& go = make("ShowFade");
    const Ref<GameObject> fadeObject(&go);
    auto& fade = *go.getComponent<kit::ScreenFade>();
    fade.FadeIn(Color::black(), 1);
    // At this scale a quarter second of real time is only 0.0000025 s of game time, so any visible
    // progress must come from real time.
    engine.time().setTimeScale(0.00001f);  // behind a frozen dialog the fade still runs
    const Image& cover = *go.find("Cover")->getComponent<Image>();
    EXPECT_FLOAT_EQ(fade.alpha, 1);
    EXPECT_TRUE(fade.fading);
    struct Row {
        float alpha;  // after each further quarter second
    };
    // A one-second fade from alpha 1 loses 0.25 per quarter second; the fourth step, after the
    // loop, reaches 0 and removes the object.
    const Row rows[] = {{0.75f}, {0.5f}, {0.25f}};
    for (const Row& r : rows) {
        stepFrames(1, kQuarter);
        EXPECT_NEAR(fade.alpha, r.alpha, 1e-5f);
        EXPECT_NEAR(cover.color.a, r.alpha, 1e-5f) << "the image shows what the fade holds";
        ASSERT_TRUE(fadeObject);
    }
    stepFrames(1, kQuarter);
    EXPECT_FALSE(fadeObject) << "a finished fade-in takes its object away";
    EXPECT_TRUE(engine.pendingScene().empty()) << "and never loads a scene";
}

TEST_F(ScreenFadeTest, AFadeOutRunsToTheColourAndHoldsWithoutDrawingWhenToldNotTo) {
    load(R"({"objects": []})");
    GameObject& go = make("ShowFade");
    const Ref<GameObject> fadeObject(&go);
    auto& fade = *go.getComponent<kit::ScreenFade>();
    fade.draw = false;
    // The target is the colour's own alpha: halfway through 0.5 s it is 0.8 / 2 = 0.4. The four
    // further steps go well past the end, and alpha must stay at 0.8.
    fade.FadeOut({1, 0, 0, 0.8f}, 0.5f);
    EXPECT_FLOAT_EQ(fade.alpha, 0);
    stepFrames(1, kQuarter);
    EXPECT_NEAR(fade.alpha, 0.4f, 1e-5f);
    stepFrames(4, kQuarter);
    EXPECT_NEAR(fade.alpha, 0.8f, 1e-5f);
    EXPECT_FALSE(fade.fading);
    ASSERT_TRUE(fadeObject) << "a fade-out stays on the screen";
    EXPECT_FALSE(go.find("Cover")->getComponent<Image>()->enabled()) << "draw false keeps it off the screen";
    EXPECT_EQ(fade.color, (Color{1, 0, 0, 0.8f}));
}

TEST_F(ScreenFadeTest, AFadeOfNoTimeIsOverAtOnce) {
    load(R"({"objects": []})");
    GameObject& in = make("ShowFade");
    const Ref<GameObject> inRef(&in);
    in.getComponent<kit::ScreenFade>()->FadeIn(Color::black(), 0);
    GameObject& out = make("ShowFade");
    auto& outFade = *out.getComponent<kit::ScreenFade>();
    // A negative time counts as no time: alpha is at its target before any frame has run. The
    // finished fade-in above still needs one frame before its object is gone.
    outFade.FadeOut(Color::black(), -1);
    EXPECT_FLOAT_EQ(outFade.alpha, 1);
    stepFrames(1);
    EXPECT_FALSE(inRef);
}

TEST_F(ScreenFadeTest, EachPainFlashShowsItsHitThenRemovesItself) {
    load(R"({"objects": []})");
    GameObject& first = make("ShowPainFlash");
    GameObject& second = make("ShowPainFlash");
    const Ref<GameObject> firstRef(&first), secondRef(&second);
    first.getComponent<kit::PainFlash>()->FadeIn({0.221f, 0, 0, 0.2f}, "painOverlay", 0.1f);
    // An alpha above 1 is kept as given, not clamped: after 0.1 s of 0.5 s it is 6 * 0.8 = 4.8.
    // The flash therefore stays at full strength for most of its time.
    second.getComponent<kit::PainFlash>()->FadeIn({0.221f, 0, 0, 6}, "painOverlay", 0.5f);
    const Image& image = *first.find("Flash")->getComponent<Image>();
    EXPECT_EQ(image.sprite, "painOverlay");
    EXPECT_FLOAT_EQ(image.color.a, 0.2f);
    stepFrames(1, 0.05);
    EXPECT_NEAR(first.getComponent<kit::PainFlash>()->alpha, 0.1f, 1e-5f);
    stepFrames(1, 0.05);
    EXPECT_FALSE(firstRef) << "the first hit's flash is over after 0.1 s";
    ASSERT_TRUE(secondRef) << "the second hit keeps its own";
    EXPECT_NEAR(second.getComponent<kit::PainFlash>()->alpha, 4.8f, 1e-4f);
    // Together with the 0.1 s already run this makes 0.5 s, the whole of the second flash.
    stepFrames(4, 0.1);
    EXPECT_FALSE(secondRef);
}

}  // namespace
}  // namespace sr::test
