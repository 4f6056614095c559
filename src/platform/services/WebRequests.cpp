#include "platform/services/WebRequests.h"

namespace sr::services {

// Placeholder until the transfers land: every request fails at once.
struct WebRequests::Transfer {
    std::shared_ptr<WebRequest> request;
};

WebRequests::WebRequests(Engine& engine) : engine_(engine) {}
WebRequests::~WebRequests() = default;

std::shared_ptr<const WebRequest> WebRequests::get(const std::string& url) {
    auto r = std::make_shared<WebRequest>();
    r->url_ = url;
    r->done_ = true;
    r->error_ = "web requests are not available";
    return r;
}

std::size_t WebRequests::inFlight() const { return transfers_.size(); }
void WebRequests::beginFrame() {}
void WebRequests::finish(Transfer&, const std::string&) {}

}  // namespace sr::services
