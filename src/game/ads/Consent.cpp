#include "game/ads/Consent.h"

#include <cctype>
#include <memory>
#include <string>

#include "game/mission/AdsUtility.h"
#include "platform/services.h"

namespace sr::game {

namespace {

// The tags a web page (an error page, a login wall, a captive portal) is made of. Only a tag
// counts: privacy text is full of words such as "individual", "ahead" or "subscription" that
// hold these names as letters.
constexpr std::string_view kPageTags[] = {
    "a",       "abbr",   "address",  "article",  "aside",  "b",     "base",   "blockquote", "body",  "br",
    "button",  "center", "code",     "dd",       "div",    "dl",    "dt",     "em",         "embed", "font",
    "footer",  "form",   "frame",    "h1",       "h2",     "h3",    "h4",     "h5",         "h6",    "head",
    "header",  "hr",     "html",     "i",        "iframe", "img",   "input",  "label",      "li",    "link",
    "main",    "meta",   "nav",      "noscript", "object", "ol",    "option", "p",          "pre",   "script",
    "section", "select", "small",    "span",     "strong", "style", "sub",    "sup",        "svg",   "table",
    "tbody",   "td",     "textarea", "th",       "thead",  "title", "tr",     "u",          "ul",    "xml",
};

char lowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A tag ends its name with a space, a line break, ">" or "/"; anything else ("<htmlish>",
// "<privacy@example.org>") is a longer word in angle brackets.
bool endsTagName(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[at]);
    return std::isspace(c) || c == '>' || c == '/';
}

// Whether `text` at `at` holds `word` (lower case), in any case.
bool holdsWord(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (lowerAscii(text[at + k]) != word[k]) return false;
    }
    return true;
}

// Whether a tag, a doctype, a comment or an XML declaration starts at the "<" at `open`.
bool markupAt(std::string_view text, std::size_t open) {
    std::size_t at = open + 1;
    if (at < text.size() && text[at] == '!') {
        if (holdsWord(text, at + 1, "--")) return true;
        return holdsWord(text, at + 1, "doctype") && endsTagName(text, at + 1 + 7);
    }
    if (at < text.size() && (text[at] == '/' || text[at] == '?')) ++at;
    for (const std::string_view tag : kPageTags) {
        if (holdsWord(text, at, tag) && endsTagName(text, at + tag.size())) return true;
    }
    return false;
}

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

bool isBlank(std::string_view text) {
    for (const unsigned char c : text) {
        if (!std::isspace(c)) return false;
    }
    return true;
}

}  // namespace

void Consent::reflect(Reflection<Consent>& r) {
    r.field("privacyLink", &Consent::privacyLink);
    r.field("privacyTextLink", &Consent::privacyTextLink);
    r.field("AcceptButton", &Consent::AcceptButton);
    r.field("DeclineButton", &Consent::DeclineButton);
    r.field("PrivacyPolicyButton", &Consent::PrivacyPolicyButton);
    r.field("PolicyText", &Consent::PolicyText);
    r.field("mText", &Consent::mText);
    r.field("Heading", &Consent::Heading);
    r.op("ConsentAccepted", &Consent::ConsentAccepted);
    r.op("ConsentDeclined", &Consent::ConsentDeclined);
    r.op("PrivacyPolicy", &Consent::PrivacyPolicy);
    r.op("getTextFromWeb", &Consent::getTextFromWeb);
    r.op("getConsentValue", &Consent::getConsentValue);
    r.op("enableAllButtons", &Consent::enableAllButtons);
    r.op("InitEveryThingAfterConsent", &Consent::InitEveryThingAfterConsent);
    r.routine("DownloadPolicyText", &Consent::DownloadPolicyText);
}

void Consent::registerRunValues(RunValues& values) {
    values.add("Consent.firstRunOnly", &firstRunOnly);
    values.addReset([] { firstRunOnly = true; });
}

bool Consent::isPlainPolicyText(std::string_view text) {
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        if (markupAt(text, i)) return false;
    }
    return true;
}

std::string Consent::cutToCharacters(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(static_cast<unsigned char>(text[i]))) continue;
        if (chars == maxChars) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

void Consent::start() {
    if (Text* heading = Heading.get()) heading->text = kHeading;
    const int answer = getConsentValue();
    firstRunOnly = false;
    setUpStarted_ = true;
    if (answer == kAccepted) {
        // Nothing to ask, but the privacy button of the menu may bring the dialog back: it must
        // come back with its text and buttons. A download now would be dropped with the dialog.
        finishSetUp();
        gameObject().setActive(false);
        InitEveryThingAfterConsent(kAccepted);
        return;
    }
    setUpText();
}

void Consent::onEnable() {
    // Shown again after a hiding that cut the set-up short: set it up now, or the dialog would
    // come back without its buttons.
    if (setUpStarted_ && !textInPlace_) setUpText();
}

void Consent::setUpText() {
    if (networkReachable()) {
        startRoutine("DownloadPolicyText");
    } else {
        finishSetUp();
    }
}

void Consent::finishSetUp() {
    showPolicyText();
    enableAllButtons();
    textInPlace_ = true;
}

void Consent::onApplicationQuit() {
    firstRunOnly = true;
    AdsUtility::log(engine(), "Consent Destroyed.");
}

void Consent::storeAnswer(int value) {
    prefs().setInt(kConsentKey, value);
    AdsUtility::log(engine(), "Consent Set to Status.");
}

void Consent::ConsentAccepted() {
    storeAnswer(kAccepted);
    gameObject().setActive(false);
    InitEveryThingAfterConsent(kAccepted);
    AdsUtility::log(engine(), "Consent Accepted.");
}

void Consent::ConsentDeclined() {
    storeAnswer(kDeclined);
    gameObject().setActive(false);
    InitEveryThingAfterConsent(kDeclined);
    AdsUtility::log(engine(), "Consent Declined.");
}

void Consent::PrivacyPolicy() { engine().service<Application>().openURL(privacyLink); }

void Consent::getTextFromWeb() {
    // A routine on a hidden dialog would outlive the hiding that should have ended it.
    if (!gameObject().activeInHierarchy()) return;
    stopRoutine("DownloadPolicyText");
    startRoutine("DownloadPolicyText");
}

int Consent::getConsentValue() {
    const int value = prefs().getInt(kConsentKey, 0);
    AdsUtility::log(engine(), "Consent Value is " + std::to_string(value));
    return value;
}

void Consent::enableAllButtons() {
    for (const Ref<GameObject>& button : {AcceptButton, DeclineButton, PrivacyPolicyButton}) {
        if (GameObject* b = button.get()) b->setActive(true);
    }
}

void Consent::InitEveryThingAfterConsent(int ConsentValue) {
    AdsUtility::log(engine(), "InitEveryThingAfterConsent");
    auto& sdk = engine().service<services::AdMediation>();
    if (ConsentValue == kAccepted) {
        sdk.initialize(true);
        AdsUtility::log(engine(), "Status is True");
    } else if (ConsentValue == kDeclined) {
        sdk.initialize(false);
        AdsUtility::log(engine(), "Status is False");
    }
    // The mediation lives for the run and this component only as long as the menu scene: one
    // handler for the whole run, holding the engine rather than this component.
    if (sdk.initSucceededSubscriptions(kInitHandlerKey) == 0) {
        Engine* e = &engine();
        sdk.subscribeInitSucceeded(kInitHandlerKey, [e] {
            e->service<services::AdMediation>().loadRewarded(AdsUtility::kRewardedPlacement);
        });
    }
    AdsUtility::log(engine(), "Init with Value: " + std::to_string(ConsentValue));
}

Routine Consent::DownloadPolicyText() {
    const std::shared_ptr<const services::WebRequest> request =
        engine().service<services::WebRequests>().get(privacyTextLink);
    while (!request->isDone()) co_await nextFrame();
    if (!request->succeeded()) {
        AdsUtility::log(engine(), "There was an error getting the policy text: " + request->error());
    } else if (isBlank(request->text()) || !isPlainPolicyText(request->text())) {
        // An empty answer or a web page (an error page, a captive portal) is no policy text.
        AdsUtility::log(engine(), "The policy text download is not plain text; keeping the current text.");
    } else {
        PolicyText = cutToCharacters(request->text(), kMaxPolicyChars);
    }
    finishSetUp();
}

void Consent::showPolicyText() {
    if (Text* t = mText.get()) t->text = PolicyText;
}

bool Consent::networkReachable() {
    return engine().service<Application>().internetReachability() != Application::NetworkReachability::NotReachable;
}

}  // namespace sr::game
