#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::services {

// One HTTP(S) GET. The service fills it in on the main thread as the transfer progresses; a
// routine waits for it with `while (!request->isDone()) co_await nextFrame();`.
class WebRequest {
public:
    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Done with a 2xx status and a body that passed every check.
    bool succeeded() const { return done_ && error_.empty(); }
    // The body, only when it succeeded (empty otherwise).
    const std::string& text() const { return text_; }
    long status() const { return status_; }  // 0 when no response came
    // Why it failed, one line (empty on success).
    const std::string& error() const { return error_; }

private:
    friend class WebRequests;
    std::string url_;
    bool done_ = false;
    long status_ = 0;
    std::string text_;
    std::string error_;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(std::string_view text);

// Web requests on libcurl's multi interface. Transfers advance only when the engine calls
// beginFrame(), so every request completes on the main thread between two frames and nothing
// of the game is touched from another thread.
//
// A request is refused at once (done, failed) unless its address is http or https. A transfer
// fails on a timeout, a body over the size cap, more redirects than allowed, any status outside
// 200..299, or a body that is not valid UTF-8.
class WebRequests final : public EngineService {
public:
    struct Limits {
        double timeoutSeconds = 10.0;
        std::size_t maxBodyBytes = 256 * 1024;
        long maxRedirects = 3;
    };

    explicit WebRequests(Engine& engine);
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    Limits limits;

    // Starts a GET; the returned request stays valid however long the caller keeps it.
    std::shared_ptr<const WebRequest> get(const std::string& url);
    std::size_t inFlight() const;

    void beginFrame() override;

private:
    struct Transfer;
    void finish(Transfer& t, const std::string& error);
    void refuse(const std::shared_ptr<WebRequest>& request, const std::string& error);
    std::string outcome(Transfer& t, int result) const;

    Engine& engine_;
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace sr::services
