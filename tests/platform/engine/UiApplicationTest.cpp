/*
 * Checks the Application service that game code asks for its names, for opening addresses and for
 * quitting. An address given to openURL is followed by its visible effects: a call to the
 * installed opener, a "link" trace record and a log line. The tests that count trace records
 * switch recording on before the call they look at.
 */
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
    // The callback holds a reference to the local list, so the list has to exist for as long as
    // the opener may be called.
    app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    app().openURL("mailto:support@example.org");
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:support@example.org"});
    // The empty field list asks for link records whatever their fields, so a record of any outcome
    // would fail this.
    EXPECT_EQ(engine.trace().count("link", {}), 0u) << "the opener traces what it does itself";

    app().setUrlOpener(nullptr);
    app().openURL("https://example.org");
    // The count is still 1 because the removed opener was not called again; the new address shows
    // up only as a trace record.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(engine.trace().count("link", {{"url", "https://example.org"}}), 1u);
}

TEST_F(ApplicationTest, OnlyHttpHttpsAndMailtoAddressesReachTheOpener) {
    engine.trace().setRecording(true);
    std::vector<std::string> opened;
    app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"https:", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The list is emptied for each row, so its size tells whether this one address reached the
        // opener.
        opened.clear();
        app().openURL(c.url);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        // The static check has to give the same verdict as openURL itself. The rows show that the
        // scheme's case does not matter, that something must follow the scheme, and that blanks
        // and line breaks are refused.
        EXPECT_EQ(Application::isSafeURL(c.url), c.opens) << c.url;
    }
    EXPECT_EQ(engine.trace().count("link", {{"url", "file:///etc/passwd"}, {"refused", "true"}}), 1u);
    EXPECT_TRUE(engine.log().contains("refused to open \"javascript:alert(1)\""));
    // A line break in a refused address is spelt out, so it cannot start a forged log line.
    EXPECT_TRUE(engine.log().contains("refused to open \"https://example.org/\\x0a--x\""));
}

TEST_F(ApplicationTest, QuitEndsTheRun) {
    EXPECT_FALSE(engine.quitRequested());
    // Quitting only raises a request that the engine can be asked about; the call returns and the
    // test goes on.
    app().quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace sr::test
