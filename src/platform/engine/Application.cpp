/*
 * Lets an address leave the game by checking its characters and scheme, then passing it to the
 * installed opener or, without one, just recording it in the log and trace.
 */
#include "platform/engine/Application.h"

#include <cctype>

#include "platform/engine/Engine.h"

namespace sr {

Application::Application(Engine& engine) : engine_(engine) {}

void Application::quit() { engine_.quit(); }

bool Application::isSafeURL(const std::string& url) {
    // Bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, do not turn
    // negative and fail the first test.
    for (const unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string scheme;
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    }
    const std::string rest = url.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    // rest starts after the colon, so it must be // and at least one more character; a bare scheme
    // with // is refused.
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.rfind("//", 0) == 0;
    return false;
}

void Application::openURL(const std::string& url) {
    if (!isSafeURL(url)) {
        engine_.log().warning("Application: refused to open \"" + Log::printable(url) +
                              "\" (only http, https and mailto addresses open)");
        engine_.trace().event("link", {{"url", url}, {"refused", true}});
        return;
    }
    if (opener_) {
        opener_(url);
    } else {
        openNothing(url);
    }
}

void Application::setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

void Application::openNothing(const std::string& url) {
    engine_.log().info("Application: would open " + url + " (no opener installed)");
    engine_.trace().event("link", {{"url", url}, {"opened", false}});
}

}  // namespace sr
