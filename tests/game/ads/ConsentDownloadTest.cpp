/*
 * Drives the consent dialog's policy download end to end: a test sets a route on the loopback
 * server, loads the menu so the dialog starts its transfer, steps frames until the transfer has
 * ended, then compares the label, the dialog's stored text and the log. The route has to be set
 * before the load, since loading starts the request. Routes, hit counts and log history last for
 * the whole test, so tests with several rows replace or clear them as they go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "game/ads/Consent.h"
#include "game/ads/ConsentTestScene.h"
#include "platform/engine/Application.h"
#include "platform/services.h"
#include "platform/services/LoopbackHttpServer.h"

namespace sr::test {
namespace {

using game::Consent;

// The policy text fetched from a server on 127.0.0.1 that the test controls, with the device
// reporting a local network. Transfers advance one engine frame at a time; the waits below step
// frames until the transfer has answered, within a bound, and never read a clock.
class ConsentDownloadTest : public ConsentSceneTest {
protected:
    static constexpr const char* kPath = "/privacy.txt";
    // Enough frames for a loopback answer (or a 50 ms timeout) many times over.
    static constexpr int kMaxFrames = 2'000'000;

    // Set before a test loads a scene, because the dialog asks for the text only when the device
    // reports a network; without one it settles for the built-in text.
    ConsentDownloadTest() {
        engine.service<Application>().setInternetReachability(
            Application::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    services::WebRequests& web() { return engine.service<services::WebRequests>(); }

    // Checks the condition before each frame, so one that already holds costs no step, and once
    // more after the last frame. Running out of frames gives false rather than a hang, and the
    // caller asserts on it.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (done()) return true;
            engine.step(kFrame);
            std::this_thread::yield();  // the server answers from its own thread
        }
        return done();
    }
    // Loads the menu against the server and lets the download finish.
    void loadAndDownload(const std::string& path = kPath) {
        loadMenu(server.url(path));
        // The buttons appear after success and failure alike, which makes them the end signal for
        // both kinds of test.
        ASSERT_TRUE(stepUntil([&] { return buttonsShown(); })) << "the download never ended";
    }
    bool failureLogged() {
        for (const auto& line : engine.log().history()) {
            // rfind with position 0 matches only at the start of the line, so the rest of the
            // message may vary.
            if (line.rfind("HostUtilities : There was", 0) == 0) return true;
        }
        return false;
    }

    LoopbackHttpServer server;
};

TEST_F(ConsentDownloadTest, PlainTextReplacesTheBuiltInText) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"ASCII", "We keep your game progress on this device only.\nAsk us anything."},
        {"non-ASCII", "Datenschutzerklärung — 個人情報 ✓ «ça va»"},
        {"words a page's tags are named after",
         "We keep no description of any individual. A subscription is the store's business; we tell you "
         "ahead of any change. Write to <privacy@strongroom.example.org>."},
    };
    for (const Case& c : cases) {
        // Routing the same path again replaces the previous row's body, while the hit count keeps
        // adding up: three rows give the 3 expected below.
        server.route(kPath, 200, c.body);
        loadAndDownload();
        EXPECT_EQ(text("Consent/Panel/Policy"), c.body) << c.name;
        EXPECT_EQ(component<Consent>("Consent").PolicyText, c.body) << c.name;
        EXPECT_FALSE(failureLogged()) << c.name;
    }
    EXPECT_EQ(server.hits(kPath), 3) << "one download per menu load";
}

// The status is 200 in each row, so only the content can cause the refusal. Each load builds a
// fresh scene, which is why the text kept is the built-in one and not that of an earlier row.
TEST_F(ConsentDownloadTest, APageInsteadOfTextKeepsTheCurrentText) {
    for (const char* body : {"<html><body><div>Sign in to the hotel network</div></body></html>",
                             "<p>Privacy</p>",
                             "<!DOCTYPE html>\n<title>Sign in to the hotel network</title>",
                             "plain words, then a <b>bold</b> one"}) {
        server.route(kPath, 200, body);
        loadAndDownload();
        EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText) << body;
        EXPECT_TRUE(buttonsShown()) << body;
    }
}

TEST_F(ConsentDownloadTest, AFailedDownloadLogsAndKeepsTheCurrentText) {
    // The silent route ends by this timeout, so 50 ms keeps that row short.
    web().limits.timeoutSeconds = 0.05;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The 404 and 500 bodies are plain words that would pass the markup check, so the status must
    // refuse them. The oversize body is one byte over the limit, and \xE9 opens a three-byte UTF-8
    // sequence that the following space breaks.
    const Case cases[] = {
        {"not found", [&] { server.route(kPath, 404, "Plain words about nothing found"); }},
        {"server error", [&] { server.route(kPath, 500, "Plain words"); }},
        {"no answer", [&] { server.silent(kPath); }},
        {"oversize", [&] { server.route(kPath, 200, std::string(web().limits.maxBodyBytes + 1, 'a')); }},
        {"not UTF-8", [&] { server.route(kPath, 200, "caf\xE9 au lait"); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Cleared before the load, so a failure line from an earlier row cannot satisfy this row's
        // check.
        engine.log().clearHistory();
        loadAndDownload();
        EXPECT_TRUE(failureLogged()) << c.name;
        EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText) << c.name;
        EXPECT_TRUE(buttonsShown()) << c.name;
    }
}

TEST_F(ConsentDownloadTest, AnAddressThatIsNoWebAddressFailsAtOnce) {
    // No waiting here: the single frame that loadMenu runs must be enough to report the failure
    // and show the buttons.
    loadMenu("file:///etc/passwd");
    EXPECT_TRUE(failureLogged());
    EXPECT_TRUE(buttonsShown()) << "the menu is never held up";
    EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText);
}

TEST_F(ConsentDownloadTest, ALongTextIsCutAtFourThousandCharacters) {
    // 3999 ASCII characters, then two-byte ones: the cut falls after the first of them.
    const std::string head(3999, 'x');
    // The body has 4002 characters in 4005 bytes. Cutting at 4000 characters leaves 3999 x and one
    // é, 4001 bytes, whereas a cut at 4000 bytes would split that é.
    server.route(kPath, 200, head + "ééé");
    loadAndDownload();
    EXPECT_EQ(text("Consent/Panel/Policy"), head + "é");
    server.route(kPath, 200, std::string(Consent::kMaxPolicyChars, 'y'));
    loadAndDownload();
    EXPECT_EQ(text("Consent/Panel/Policy"), std::string(Consent::kMaxPolicyChars, 'y')) << "exactly at the limit";
}

TEST_F(ConsentDownloadTest, ALaterDownloadKeepsTheTextAnEarlierOneBrought) {
    server.route(kPath, 200, "First policy.");
    loadAndDownload();
    server.route(kPath, 200, "<div>broken</div>");
    ASSERT_TRUE(buttonsShown());
    // Called on the dialog already loaded, because another menu load would start again from the
    // built-in text.
    component<Consent>("Consent").getTextFromWeb();
    // The buttons are already visible and cannot mark the end this time. Requiring the second hit
    // as well as an idle client rules out the moment before the request goes out.
    ASSERT_TRUE(stepUntil([&] { return server.hits(kPath) == 2 && web().inFlight() == 0; }));
    stepFrames(1);
    EXPECT_EQ(text("Consent/Panel/Policy"), "First policy.");
}

TEST_F(ConsentDownloadTest, HidingTheDialogMidDownloadEndsItWithoutEffect) {
    server.route(kPath, 200, "Arrives after the dialog is gone.");
    loadMenu(server.url(kPath));
    ASSERT_TRUE(buttonsHidden()) << "the download is still under way";
    object("Consent").setActive(false);
    ASSERT_TRUE(stepUntil([&] { return server.hits(kPath) == 1 && web().inFlight() == 0; }));
    // Spare frames in which a late result would show itself if it still reached the hidden dialog.
    stepFrames(3);
    // The label is untouched while a download is pending, so it still holds the scene's text,
    // although PolicyText already carries the built-in one.
    EXPECT_EQ(text("Consent/Panel/Policy"), kSceneText);
    EXPECT_EQ(component<Consent>("Consent").PolicyText, Consent::kBuiltInPolicyText);
    EXPECT_TRUE(buttonsHidden());
    EXPECT_FALSE(failureLogged());

    // Shown again (the menu's privacy button), it sets itself up and can be answered.
    object("Consent").setActive(true);
    ASSERT_TRUE(stepUntil([&] { return buttonsShown(); }));
    EXPECT_EQ(text("Consent/Panel/Policy"), "Arrives after the dialog is gone.");
    EXPECT_EQ(server.hits(kPath), 2);
}

TEST_F(ConsentDownloadTest, AnAcceptedAnswerDownloadsNothing) {
    server.route(kPath, 200, "Never needed.");
    engine.prefs().setInt("ConsentValue", 2);
    loadMenu(server.url(kPath));
    // The route would answer, so a request started in these frames would be able to change the
    // text; the label must still hold the built-in one.
    stepFrames(5);
    EXPECT_EQ(web().inFlight(), 0u);
    EXPECT_FALSE(object("Consent").activeSelf());
    EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText);
}

}  // namespace
}  // namespace sr::test
