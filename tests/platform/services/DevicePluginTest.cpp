/*
 * Calls the device plugin by class and method name and checks what follows: a toast that expires,
 * a dialog whose answer may quit the engine, and a logged error for a call that does not match. A
 * toast is seen in three places with different lifetimes: the current text, a queue that
 * takePending() empties, and a history that outlasts both.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/EngineFixture.h"
#include "platform/services/DevicePlugin.h"

namespace sr::test {
namespace {

using services::DevicePlugin;

class DevicePluginTest : public EngineTest {
protected:
    DevicePluginTest() { engine.trace().setRecording(true); }
    DevicePlugin& plugin() { return engine.service<DevicePlugin>(); }
};

TEST_F(DevicePluginTest, AToastIsQueuedTracedAndGoneAfterTwoRealSeconds) {
    // With game time frozen, the toast can expire by unscaled time alone.
    engine.time().setTimeScale(0);
    plugin().callStatic("com.example.Utils", "showToast", {"No Video"});
    EXPECT_EQ(plugin().currentToast(), "No Video");
    EXPECT_EQ(engine.trace().count("device", {{"request", "showToast"}, {"message", "No Video"}}), 1u);
    const auto pending = plugin().takePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().kind, DevicePlugin::Kind::Toast);
    EXPECT_TRUE(plugin().takePending().empty()) << "taking empties the queue";

    // Nineteen steps of 0.1 s make 1.9 s, and the twentieth reaches 2 s, so the two checks pin the
    // expiry to that frame.
    stepFrames(19, 0.1);
    EXPECT_EQ(plugin().currentToast(), "No Video");
    stepFrames(1, 0.1);
    EXPECT_EQ(plugin().currentToast(), "");
    EXPECT_EQ(plugin().history().size(), 1u);
}

TEST_F(DevicePluginTest, TheExitDialogQuitsOnlyOnYes) {
    plugin().callStatic("com.example.Utils", "showExitDialog");
    EXPECT_TRUE(plugin().exitDialogOpen());
    EXPECT_EQ(engine.trace().count("device", {{"request", "showExitDialog"}}), 1u);
    plugin().answerExitDialog(false);
    EXPECT_FALSE(plugin().exitDialogOpen());
    EXPECT_FALSE(engine.quitRequested());

    plugin().answerExitDialog(true);
    EXPECT_FALSE(engine.quitRequested()) << "no dialog open, nothing to answer";
    plugin().showExitDialog();
    plugin().answerExitDialog(true);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(DevicePluginTest, AnUnknownMethodOrWrongArgumentsAreAnErrorNamingTheCall) {
    plugin().callStatic("com.example.Utils", "vibrate");
    // showToast is a known name but needs its message: the argument count is part of the match.
    plugin().callStatic("com.example.Utils", "showToast");
    EXPECT_TRUE(engine.log().contains("com.example.Utils.vibrate with 0 argument(s)"));
    EXPECT_TRUE(engine.log().contains("com.example.Utils.showToast with 0 argument(s)"));
    EXPECT_TRUE(plugin().history().empty());
}

}  // namespace
}  // namespace sr::test
