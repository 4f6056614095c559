#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"

namespace sr {

Application::Application(Engine& engine) : engine_(engine) {}

void Application::quit() { engine_.quit(); }

void Application::openURL(const std::string& url) {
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
