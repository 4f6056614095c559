#pragma once

#include <functional>
#include <string>

#include "platform/engine/Service.h"

namespace sr {

class Engine;

// What the game knows about itself and the one door it has to the outside: opening an address
// in the browser or mail app. The opener is a hook so that a run without a desktop (tests,
// headless, CI) never starts a program; the services layer installs the real, checked opener.
class Application final : public EngineService {
public:
    static constexpr const char* kProductName = "Strongroom";
    static constexpr const char* kIdentifier = "com.strongroom.game";
    static constexpr const char* kPlatformName = "Linux";

    using UrlOpener = std::function<void(const std::string& url)>;

    explicit Application(Engine& engine);

    const std::string& productName() const { return productName_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& platformName() const { return platformName_; }

    // Ends the run at the end of the current frame.
    void quit();

    // What the device says of its network. A run starts NotReachable, so tests and headless
    // runs go to no network unless a caller says there is one. The windowed game, which is the
    // game on a desktop, says ReachableViaLocalAreaNetwork: a desktop has no carrier network and
    // learns whether a server answers only by asking it, so it tries, and a request that fails
    // says why.
    enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
    NetworkReachability internetReachability() const { return reachability_; }
    void setInternetReachability(NetworkReachability reachability) { reachability_ = reachability; }

    // Hands the address to the opener. The default one opens nothing: it logs the address and
    // traces a `link` event with "opened": false, so scripts can count what would have opened.
    // Only http, https and mailto addresses get that far: anything else (file:, javascript:, an
    // address with control characters or spaces) is refused with a warning and a `link` event
    // with "refused": true, whatever opener is installed.
    void openURL(const std::string& url);
    static bool isSafeURL(const std::string& url);
    // An empty function puts the default back.
    void setUrlOpener(UrlOpener opener);

private:
    void openNothing(const std::string& url);

    Engine& engine_;
    std::string productName_ = kProductName;
    std::string identifier_ = kIdentifier;
    std::string platformName_ = kPlatformName;
    UrlOpener opener_;
    NetworkReachability reachability_ = NetworkReachability::NotReachable;
};

}  // namespace sr
