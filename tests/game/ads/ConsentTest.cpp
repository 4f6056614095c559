/*
 * Checks the consent dialog without a web server: first its two text helpers as plain functions,
 * then the whole dialog in the small menu scene. The scene tests seed ConsentValue in the
 * preferences (0 unanswered, 1 declined, 2 accepted), load the menu, which also runs one frame,
 * and read the outcome from the objects, the log and the trace of ad and link requests. The trace
 * adds up over the loads of a test, so expected counts grow with each load unless a test clears
 * it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/ads/Consent.h"
#include "game/ads/ConsentTestScene.h"
#include "platform/engine/Application.h"
#include "platform/services.h"

namespace sr::test {
namespace {

using game::Consent;

// Pure checks ---------------------------------------------------------------------------------

TEST(ConsentPolicyText, OnlyPlainTextPasses) {
    // The rows fix where markup begins: a '<' directly followed by a tag name, a '/' with a name,
    // or a '!' opening a doctype or comment, in either case of letters. The name must also end
    // properly, by '>', '/' or white space, so <div/> and a body tag broken over two lines are
    // refused, while <htmlish>, <privacy@...> and a final unclosed <html pass.
    struct Case {
        const char* name;
        const char* text;
        bool plain;
    };
    // Privacy text is full of words a web page's tags are named after: only tags are markup.
    const Case cases[] = {
        {"plain sentence", "We keep your data for 30 days.", true},
        {"non-ASCII", "Datenschutz: wir speichern nichts — 日本語 ✓", true},
        {"comparison, not markup", "Age < 13 needs a parent; 3 <4 is true; a lone <", true},
        {"an arrow", "Settings -> Privacy <- back", true},
        {"individual", "We never sell what we know about an individual player.", true},
        {"description", "A description of each thing we keep follows.", true},
        {"subscription", "Your subscription is handled by the store, not by us.", true},
        {"ahead", "We tell you ahead of any change to this policy.", true},
        {"headings and heads", "Read the headings below; the head of our studio answers mail.", true},
        {"divide", "We divide what we keep into two kinds: progress and settings.", true},
        {"elements", "Some elements of the game, such as the leaderboard, need a network.", true},
        {"scripts, in capitals", "OUR SCRIPTS NEVER READ YOUR CONTACTS. THE DIV OF POLICY.", true},
        {"an address in angle brackets", "Write to <privacy@strongroom.example.org> with any question.", true},
        {"a link in angle brackets", "The full text is at <https://strongroom.example.org/privacy>.", true},
        {"a tag name glued to more letters", "<htmlish> and <divers> and <bodyguard> are no tags", true},
        {"a name at the very end", "the last word is <html", true},
        {"a whole page",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Sign in</title></head>\n<body>Welcome</body>\n</html>",
         false},
        {"a captive portal's div", "Please sign in.<div class=\"portal\">Hotel network</div>", false},
        {"a script", "<script src=\"/app.js\"></script>", false},
        {"upper-case HEAD", "<HEAD>\n<TITLE>Error</TITLE>", false},
        {"a body opened over two lines", "<body\nonload=\"go()\">", false},
        {"a self-closing div", "<div/>", false},
        {"a lower-case doctype", "<!doctype html>", false},
        {"paragraph tag", "<p>Policy</p>", false},
        {"closing tag only", "text</b>", false},
        {"doctype", "<!DOCTYPE x>", false},
        {"comment", "<!-- x -->", false},
        {"upper-case tag", "<P>x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Consent::isPlainPolicyText(c.text), c.plain) << c.name;
}

// The limit counts UTF-8 characters, not bytes, and a character is kept whole or dropped whole.
TEST(ConsentPolicyText, CutKeepsWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // With a limit of 4, five é (10 bytes) become four (8 bytes). The four-byte character after
    // abc is the fourth and stays, giving 7 bytes, while the three-byte one after abcd is the
    // fifth and goes completely.
    const Case cases[] = {
        {"shorter", "abc", 4, "abc"},
        {"exactly", "abcd", 4, "abcd"},
        {"one over", "abcde", 4, "abcd"},
        {"two-byte characters", "ééééé", 4, "éééé"},
        {"a four-byte character at the edge", "abc\xF0\x9F\x98\x80xyz", 4, "abc\xF0\x9F\x98\x80"},
        {"a three-byte character just past the edge", "abcd\xE2\x9C\x93", 4, "abcd"},
        {"empty", "", 4, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Consent::cutToCharacters(c.text, c.max), c.expected) << c.name;
}

// The dialog in a scene ---------------------------------------------------------------------------

class ConsentTest : public ConsentSceneTest {};

TEST_F(ConsentTest, WithoutNetworkEveryUnansweredLoadShowsTheBuiltInTextAndTheButtons) {
    // 0 and 1 ask at every load of the menu, not only on the first one of the run.
    for (const int stored : {0, 1}) {
        // A stored 1 is a refusal, yet it is treated like 0 here: the dialog asks again at the
        // next load.
        engine.prefs().setInt("ConsentValue", stored);
        for (int load = 0; load < 3; ++load) {
            loadMenu();
            EXPECT_TRUE(object("Consent").activeSelf()) << stored << " load " << load;
            EXPECT_EQ(text("Consent/Panel/Heading"), "Consent Required!");
            EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText) << stored << " load " << load;
            EXPECT_TRUE(buttonsShown()) << stored << " load " << load;
            // The flag is already false after the first load and the dialog still opens on the
            // next two, so the flag must not decide whether it is shown.
            EXPECT_FALSE(Consent::firstRunOnly);
        }
        // Counted after three loads of this value, with nothing cleared in between, so a request
        // from any load so far would show.
        EXPECT_EQ(engine.trace().count("ad", {{"request", "initialize"}}), 0u) << "not answered: nothing starts";
        EXPECT_TRUE(engine.log().contains("HostUtilities : Consent Value is " + std::to_string(stored)));
    }
}

TEST_F(ConsentTest, AnAcceptedAnswerHidesTheDialogAndInitialisesAtEveryLoad) {
    engine.prefs().setInt("ConsentValue", 2);
    for (int load = 1; load <= 3; ++load) {
        loadMenu();
        EXPECT_FALSE(object("Consent").activeSelf());
        // The count runs over all loads so far: 1, 2, then 3. A saved acceptance therefore starts
        // the mediation once per menu load, not once per run.
        EXPECT_EQ(engine.trace().count("ad", {{"request", "initialize"}, {"consent", "true"}}),
                  static_cast<std::size_t>(load));
    }
    // The privacy button of the menu brings back a dialog that can be answered.
    object("Consent").setActive(true);
    // The reactivated dialog sets itself up in this frame. ConsentValue is still 2, but the
    // buttons must appear all the same, so that the player can change the answer.
    stepFrames(1);
    EXPECT_EQ(text("Consent/Panel/Policy"), Consent::kBuiltInPolicyText);
    EXPECT_TRUE(buttonsShown());
}

TEST_F(ConsentTest, AnswersAreStoredAndStartTheMediationWithTheirConsent) {
    struct Case {
        const char* op;
        int stored;
        const char* consent;
        const char* status;
        const char* done;
    };
    // Each row ties an operation name to the value it stores, the consent flag passed to the
    // mediation and the lines it logs. Accepting stores 2 and passes true; declining stores 1 and
    // passes false, but still initialises.
    for (const Case c : {Case{"ConsentAccepted", 2, "true", "Status is True", "Consent Accepted."},
                         Case{"ConsentDeclined", 1, "false", "Status is False", "Consent Declined."}}) {
        // Without this the second row would start from the 2 stored by the first, and the dialog
        // would hide itself at load.
        engine.prefs().deleteKey("ConsentValue");
        loadMenu();
        // Clearing after the load leaves only what the answer itself causes, so the counts below
        // can be exact.
        engine.trace().clearRecorded();
        engine.log().clearHistory();
        ASSERT_TRUE(component<Consent>("Consent").callOperation(c.op, {}));
        EXPECT_EQ(engine.prefs().getInt("ConsentValue", 0), c.stored) << c.op;
        EXPECT_FALSE(object("Consent").activeSelf()) << c.op;
        EXPECT_EQ(engine.trace().count("ad", {{"request", "initialize"}, {"consent", c.consent}}), 1u) << c.op;
        // The initialise request is recorded within the call, but the rewarded ad waits for the
        // success event, which arrives in the next frame. Hence 0 here and 1 after stepFrames.
        EXPECT_EQ(engine.trace().count("ad", {{"request", "loadRewarded"}}), 0u) << "not before the success event";
        const std::vector<std::string> lines = {"Consent Set to Status.",
                                                "InitEveryThingAfterConsent",
                                                c.status,
                                                "Init with Value: " + std::to_string(c.stored),
                                                c.done};
        for (const std::string& line : lines)
            EXPECT_TRUE(engine.log().contains("HostUtilities : " + line)) << c.op << ": " << line;
        stepFrames(1);
        EXPECT_EQ(engine.trace().count("ad", {{"request", "loadRewarded"}, {"placement", "4"}}), 1u) << c.op;
        EXPECT_TRUE(sdk().initialized());
    }
}

TEST_F(ConsentTest, TheSuccessHandlerIsSubscribedOnceForTheRunAndOutlivesTheMenu) {
    engine.prefs().setInt("ConsentValue", 2);
    for (int load = 1; load <= 3; ++load) {
        loadMenu();
        // Subscriptions are counted under a fixed key. Each load goes through the subscribing code
        // again, and the count has to stay at 1, otherwise a single success would preload several
        // ads.
        EXPECT_EQ(sdk().initSucceededSubscriptions(Consent::kInitHandlerKey), 1u) << "load " << load;
        // One initialisation, one success, one preload: never one per earlier menu.
        EXPECT_EQ(engine.trace().count("ad", {{"request", "loadRewarded"}, {"placement", "4"}}),
                  static_cast<std::size_t>(load));
    }
    // The menu is gone; the handler holds no part of it.
    load(R"({"objects": [{"name": "Elsewhere"}]})", "gamePlay");
    // Initialises directly, with no dialog in the scene. Three menu loads gave three preloads; the
    // fourth expected below can only come from the handler still being subscribed.
    sdk().initialize(false);
    stepFrames(1);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "loadRewarded"}, {"placement", "4"}}), 4u);
}

TEST_F(ConsentTest, AnUnknownAnswerInitialisesNothingButStillSubscribes) {
    loadMenu();
    // 7 is neither the declined nor the accepted value. It is logged as given and starts no
    // mediation, but the success handler is in place afterwards.
    component<Consent>("Consent").InitEveryThingAfterConsent(7);
    stepFrames(1);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "initialize"}}), 0u);
    EXPECT_EQ(sdk().initSucceededSubscriptions(Consent::kInitHandlerKey), 1u);
    EXPECT_TRUE(engine.log().contains("HostUtilities : Init with Value: 7"));
}

TEST_F(ConsentTest, ThePrivacyButtonOpensThePolicyPage) {
    loadMenu();
    component<Consent>("Consent").PrivacyPolicy();
    // The trace stands in for a browser: an opened link is recorded with its address, and a
    // refused one carries an extra refused field, which the second check asks for.
    EXPECT_EQ(engine.trace().count("link", {{"url", kPrivacyLink}}), 1u);
    // A bad address from content is refused by the opener, not opened.
    component<Consent>("Consent").privacyLink = "file:///etc/passwd";
    component<Consent>("Consent").PrivacyPolicy();
    EXPECT_EQ(engine.trace().count("link", {{"url", "file:///etc/passwd"}, {"refused", "true"}}), 1u);
}

TEST_F(ConsentTest, QuittingTheAppMakesTheNextRunAFirstRunAgain) {
    loadMenu();
    ASSERT_FALSE(Consent::firstRunOnly);
    // Delivers the quit notice to the scene without ending the process, so the static flag can
    // still be inspected afterwards.
    engine.scene().notifyApplicationQuit();
    EXPECT_TRUE(Consent::firstRunOnly);
    EXPECT_TRUE(engine.log().contains("HostUtilities : Consent Destroyed."));
    std::string error;
    // The quit has already put the flag back to true, so it is set to false again for the reset to
    // have something to undo. Going through the registry by name also shows that the registered
    // value and Consent::firstRunOnly are the same variable.
    ASSERT_TRUE(engine.runValues().find("Consent.firstRunOnly")->set(Value(false), error)) << error;
    ASSERT_FALSE(Consent::firstRunOnly);
    // The fixture makes this same call before each test, which keeps one test's flag from leaking
    // into the next.
    engine.runValues().resetAll();
    EXPECT_TRUE(Consent::firstRunOnly) << "the run-wide reset puts it back";
}

}  // namespace
}  // namespace sr::test
