#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/GameFixture.h"
#include "game/ads/Consent.h"
#include "platform/services.h"

namespace sr::test {

// The consent dialog in small: the component on the dialog's own object, a panel with the heading,
// the policy text as the scene gives it and the three buttons, hidden until a text is in place.
class ConsentSceneTest : public GameTest {
protected:
    static constexpr const char* kPrivacyLink = "https://strongroom.example.org/privacy";
    static constexpr const char* kSceneText = "(policy text as the scene holds it)";

    ConsentSceneTest() { engine.trace().setRecording(true); }

    static nlohmann::json menuJson(const std::string& textLink) {
        using nlohmann::json;
        auto text = [](const char* name, const char* value) {
            return json{{"name", name}, {"components", {{{"type", "Text"}, {"text", value}}}}};
        };
        auto button = [](const char* name) { return json{{"name", name}, {"active", false}}; };
        json consent = {{"type", "Consent"},
                        {"privacyLink", kPrivacyLink},
                        {"privacyTextLink", textLink},
                        {"AcceptButton", {{"ref", "Consent/Panel/Accept"}}},
                        {"DeclineButton", {{"ref", "Consent/Panel/Decline"}}},
                        {"PrivacyPolicyButton", {{"ref", "Consent/Panel/Privacy"}}},
                        {"mText", {{"ref", "Consent/Panel/Policy"}, {"component", "Text"}}},
                        {"Heading", {{"ref", "Consent/Panel/Heading"}, {"component", "Text"}}}};
        json panel = {{"name", "Panel"},
                      {"children",
                       {text("Heading", "Consent"),
                        text("Policy", kSceneText),
                        button("Accept"),
                        button("Decline"),
                        button("Privacy")}}};
        return json{{"objects", {{{"name", "Consent"}, {"components", {consent}}, {"children", {panel}}}}}};
    }

    // Loads the menu (a fresh scene in the same run) and runs its first frame.
    void loadMenu(const std::string& textLink = "https://strongroom.example.org/privacy.txt") {
        load(menuJson(textLink).dump(), "MainMenu");
        stepFrames(1);
    }

    services::AdMediation& sdk() { return engine.service<services::AdMediation>(); }
    const std::string& text(std::string_view path) { return component<Text>(path).text; }
    bool buttonsShown() {
        return object("Consent/Panel/Accept").activeSelf() && object("Consent/Panel/Decline").activeSelf() &&
               object("Consent/Panel/Privacy").activeSelf();
    }
    bool buttonsHidden() {
        return !object("Consent/Panel/Accept").activeSelf() && !object("Consent/Panel/Decline").activeSelf() &&
               !object("Consent/Panel/Privacy").activeSelf();
    }
};

}  // namespace sr::test
