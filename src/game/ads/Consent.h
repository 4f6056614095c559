#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace sr {
class RunValues;
}

namespace sr::game {

// The consent dialog of the main menu: a heading and the policy text (downloaded when there is a
// network, built in otherwise), Accept, Decline and a link to the privacy page. The answer is
// stored under "ConsentValue" (2 accepted, 1 declined, 0 not yet answered) and the advertising
// mediation is initialised with it; it also decides whether big-banner requests ask for
// non-personalised ads.
//
// The component sits on the dialog's own object, so hiding the dialog also ends a download in
// progress: nothing of a late answer reaches the hidden dialog.
//
// Whatever was stored, a menu load leaves the dialog answerable: with the answer 0 or 1 the text
// and the three buttons are set up at every start (not only on the first one of the run), and
// with the answer 2 the dialog is hidden with its built-in text and buttons in place, so the main
// menu's privacy button re-opens a dialog that can still be answered.
class Consent final : public Component {
public:
    static void reflect(Reflection<Consent>& r);

    static constexpr const char* kConsentKey = "ConsentValue";
    static constexpr int kDeclined = 1;
    static constexpr int kAccepted = 2;
    static constexpr const char* kHeading = "Consent Required!";
    static constexpr const char* kBuiltInPolicyText =
        "To make this game more fun to you we track how to play it. For example we track when you complete or "
        "Fail a specific level /tWe also want to show you some personalized Advertisements but we need yout "
        "consent for it. Please make a choice.";
    // The mediation's initialisation-success handler is kept under this key, once for the run.
    static constexpr const char* kInitHandlerKey = "Consent.InitEveryThingAfterConsent";
    // The most of a downloaded text the dialog shows, in characters (UTF-8 code points).
    static constexpr std::size_t kMaxPolicyChars = 4000;

    // True from the start of the run until the first set-up of the policy text; true again
    // when the app quits.
    static inline bool firstRunOnly = true;
    // Registers "Consent.firstRunOnly" with its reset to the start-of-run value.
    static void registerRunValues(RunValues& values);

    // Whether a downloaded text is plain text the dialog may show: no markup of a web page, in
    // any case. Markup is a tag ("<", an optional "/", the name of an HTML element such as html,
    // head, body, div or script, then a space, ">" or "/"), a doctype or a comment; the same
    // names as letters inside words ("individual", "ahead") or an address in angle brackets are
    // plain text.
    static bool isPlainPolicyText(std::string_view text);
    // The first `maxChars` characters of a UTF-8 text, never cutting a character in two.
    static std::string cutToCharacters(std::string_view text, std::size_t maxChars);

    void start() override;
    void onEnable() override;
    void onApplicationQuit() override;

    void ConsentAccepted();
    void ConsentDeclined();
    void PrivacyPolicy();
    void getTextFromWeb();
    int getConsentValue();
    void enableAllButtons();
    void InitEveryThingAfterConsent(int ConsentValue);
    // The download of the policy text (started by start and by getTextFromWeb).
    Routine DownloadPolicyText();

    std::string privacyLink;
    std::string privacyTextLink;
    Ref<GameObject> AcceptButton;
    Ref<GameObject> DeclineButton;
    Ref<GameObject> PrivacyPolicyButton;
    std::string PolicyText = kBuiltInPolicyText;
    Ref<Text> mText;
    Ref<Text> Heading;

private:
    void setUpText();
    void finishSetUp();
    void storeAnswer(int value);
    void showPolicyText();
    bool networkReachable();

    bool setUpStarted_ = false;  // start has run
    bool textInPlace_ = false;   // a text and the buttons are shown
};

}  // namespace sr::game
