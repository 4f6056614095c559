#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::services {

// Sizes and positions are density-independent pixels; positions from the top-left corner.
struct AdSize {
    int width = 0;
    int height = 0;
};

// What a load asks for: key/value extras such as "npa" = "1" (non-personalised ads).
struct AdRequest {
    std::map<std::string, std::string> extras;

    AdRequest& addExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
};

using BannerId = std::uint32_t;
inline constexpr BannerId kNoBanner = 0;

// The banner advertising service (custom-sized banners), simulated: a banner is a house ad the
// client draws at its rectangle once loaded and visible. Failures arrive as the banner's
// load-failure event at the end of the frame the load was asked in, as an SDK's callback would
// come later. Without `houseAds` the network has nothing to fill a banner with and every load
// fails with a real network's "No fill"; `failLoads` makes every load fail even with house ads,
// for tests and for trying the failure path.
class BannerAds final : public EngineService {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    struct Banner {
        BannerId id = kNoBanner;
        std::string adUnitId;
        AdSize size;
        int x = 0;
        int y = 0;
        bool loaded = false;
        bool visible = false;
        AdRequest request;  // the last one loaded
    };

    static constexpr const char* kTestFailureMessage = "No fill (loads set to fail)";
    static constexpr const char* kNoFillMessage = "No fill";

    explicit BannerAds(Engine& engine);

    bool houseAds = false;
    bool failLoads = false;

    BannerId create(const std::string& adUnitId, AdSize size, int x, int y);
    // Shows the banner once it has loaded (the simulation loads at once unless set to fail).
    void load(BannerId banner, const AdRequest& request);
    void hide(BannerId banner);
    void destroy(BannerId banner);

    void subscribeLoadFailed(BannerId banner, const std::string& key, FailureHandler handler);
    void unsubscribeLoadFailed(BannerId banner, const std::string& key);

    // Null for an unknown or destroyed banner.
    const Banner* find(BannerId banner) const;
    std::size_t count() const { return banners_.size(); }
    std::size_t failuresRaised() const { return failuresRaised_; }

    void endOfFrame() override;

private:
    struct Entry {
        Banner banner;
        std::vector<std::pair<std::string, FailureHandler>> onFailed;
    };
    Entry* entry(BannerId banner, const char* request);

    Engine& engine_;
    BannerId nextId_ = 1;
    std::map<BannerId, Entry> banners_;
    std::vector<std::pair<BannerId, const char*>> pendingFailures_;  // with the message each gets
    std::size_t failuresRaised_ = 0;
};

}  // namespace sr::services
