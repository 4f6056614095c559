/*
 * Keeps a table of simulated banners by id and settles each load at once: with house ads on and
 * failures not forced, the banner turns loaded and visible, otherwise a failure is queued. The
 * queue is emptied in endOfFrame(), which calls the handlers subscribed to that banner, so a
 * handler added after the load but in the same frame still hears of it. Requests are traced before
 * the id is checked, so the trace also holds those for unknown banners.
 */
#include "platform/services/BannerAds.h"

#include <string>

#include "platform/engine/Engine.h"

namespace sr::services {

namespace {

nlohmann::json extrasJson(const AdRequest& request) {
    nlohmann::json extras = nlohmann::json::object();
    for (const auto& [key, value] : request.extras) extras[key] = value;
    return extras;
}

}  // namespace

BannerAds::BannerAds(Engine& engine) : engine_(engine) {}

// The pointer stays good while other banners come and go, since std::map does not move its nodes,
// but not past this banner's own erase.
BannerAds::Entry* BannerAds::entry(BannerId banner, const char* what) {
    auto it = banners_.find(banner);
    if (it != banners_.end()) return &it->second;
    engine_.log().warning(std::string("BannerAds: ") + what + " of banner " + std::to_string(banner) +
                          " ignored: no such banner");
    return nullptr;
}

BannerId BannerAds::create(const std::string& adUnitId, AdSize size, int x, int y) {
    // The first id is 1, which leaves 0 to kNoBanner.
    const BannerId id = nextId_++;
    Entry e;
    e.banner = Banner{id, adUnitId, size, x, y, false, false, {}};
    banners_.emplace(id, std::move(e));
    engine_.log().info("BannerAds: banner " + std::to_string(id) + " " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + " at " + std::to_string(x) + "," + std::to_string(y));
    engine_.trace().event("ad",
                          {{"request", "bigBannerCreate"},
                           {"banner", id},
                           {"width", size.width},
                           {"height", size.height},
                           {"x", x},
                           {"y", y}});
    return id;
}

void BannerAds::load(BannerId banner, const AdRequest& request) {
    engine_.trace().event("ad", {{"request", "bigBannerLoad"}, {"banner", banner}, {"extras", extrasJson(request)}});
    Entry* e = entry(banner, "load");
    if (!e) return;
    e->banner.request = request;
    if (failLoads || !houseAds) {
        // failLoads decides the message even when houseAds is off too.
        pendingFailures_.emplace_back(banner, failLoads ? kTestFailureMessage : kNoFillMessage);
        return;
    }
    e->banner.loaded = true;
    e->banner.visible = true;
}

void BannerAds::hide(BannerId banner) {
    engine_.trace().event("ad", {{"request", "bigBannerHide"}, {"banner", banner}});
    if (Entry* e = entry(banner, "hide")) e->banner.visible = false;
}

void BannerAds::destroy(BannerId banner) {
    engine_.trace().event("ad", {{"request", "bigBannerDestroy"}, {"banner", banner}});
    if (!entry(banner, "destroy")) return;
    banners_.erase(banner);
}

void BannerAds::subscribeLoadFailed(BannerId banner, const std::string& key, FailureHandler handler) {
    if (Entry* e = entry(banner, "load-failure subscription")) e->onFailed.emplace_back(key, std::move(handler));
}

void BannerAds::unsubscribeLoadFailed(BannerId banner, const std::string& key) {
    Entry* e = entry(banner, "load-failure unsubscription");
    if (!e) return;
    // Searches from the newest subscription back. A reverse iterator's base() is one past its
    // element, hence the std::next: with keys a, b, a, removing "a" erases index 2 and leaves a,
    // b.
    for (auto it = e->onFailed.rbegin(); it != e->onFailed.rend(); ++it) {
        if (it->first == key) {
            e->onFailed.erase(std::next(it).base());
            return;
        }
    }
}

const BannerAds::Banner* BannerAds::find(BannerId banner) const {
    auto it = banners_.find(banner);
    return it == banners_.end() ? nullptr : &it->second.banner;
}

void BannerAds::endOfFrame() {
    if (pendingFailures_.empty()) return;
    // Taking the queue first lets a handler call load() again: the new failure waits for the next
    // endOfFrame() and cannot disturb this loop.
    const auto due = std::move(pendingFailures_);
    pendingFailures_.clear();
    for (const auto& [id, message] : due) {
        auto it = banners_.find(id);
        if (it == banners_.end()) continue;  // destroyed before its callback came
        ++failuresRaised_;
        engine_.log().info("BannerAds: banner " + std::to_string(id) + " failed to load: " + message);
        engine_.trace().event("ad", {{"request", "bigBannerFailed"}, {"banner", id}});
        // A copy: a handler may destroy the banner.
        const auto handlers = it->second.onFailed;
        for (const auto& [key, handler] : handlers) {
            // Calling an empty std::function would throw.
            if (handler) handler(message);
        }
    }
}

}  // namespace sr::services
