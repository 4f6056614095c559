#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Application.h"

namespace sr::test {
namespace {

class ApplicationTest : public EngineTest {
protected:
    Application& app() { return engine.service<Application>(); }
};

TEST_F(ApplicationTest, TheGameKnowsItsNamesAndPlatform) {
    EXPECT_EQ(app().productName(), "Strongroom");
    EXPECT_EQ(app().identifier(), "com.strongroom.game");
    EXPECT_EQ(app().platformName(), "Linux");
}

TEST_F(ApplicationTest, WithoutAnOpenerAnAddressIsOnlyLoggedAndTraced) {
    engine.trace().setRecording(true);
    app().openURL("https://example.org/strongroom");
    EXPECT_EQ(engine.trace().count("link", {{"url", "https://example.org/strongroom"}, {"opened", "false"}}), 1u);
    EXPECT_TRUE(engine.log().contains("https://example.org/strongroom"));
}

TEST_F(ApplicationTest, AnInstalledOpenerTakesTheAddressAndTheDefaultComesBack) {
    engine.trace().setRecording(true);
    std::vector<std::string> opened;
    app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    app().openURL("mailto:support@example.org");
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:support@example.org"});
    EXPECT_EQ(engine.trace().count("link", {}), 0u) << "the opener traces what it does itself";

    app().setUrlOpener(nullptr);
    app().openURL("https://example.org");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(engine.trace().count("link", {{"url", "https://example.org"}}), 1u);
}

TEST_F(ApplicationTest, QuitEndsTheRun) {
    EXPECT_FALSE(engine.quitRequested());
    app().quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace sr::test
