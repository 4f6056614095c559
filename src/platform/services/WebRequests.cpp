#include "platform/services/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>

#include "platform/engine/Engine.h"

namespace sr::services {

// Walks the text one sequence at a time: the lead byte gives the length, then each following byte
// is checked before the pointer jumps past the whole sequence. E2 82 AC, for example, has length 3
// and passes as one character. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes the length and the range the second byte may take: that range is
        // what rules out overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;  // a continuation byte, C0/C1 (always overlong) or F5..FF
        }
        // This must come before p[1] is read: a sequence cut off by the end of the text would
        // otherwise be read past the buffer.
        if (static_cast<std::size_t>(end - p) < length) return false;
        // ED A0 80 would encode the surrogate U+D800; ED lowers `high` to 9F, so A0 fails here.
        if (p[1] < low || p[1] > high) return false;
        for (std::size_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += length;
    }
    return true;
}

namespace {

CURLM* multiOf(void* multi) { return static_cast<CURLM*>(multi); }

// The static runs libcurl's process-wide setup once, on the first call, and keeps its result for
// every later service instance.
bool globalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

bool isWebScheme(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) {
        return static_cast<char>(std::tolower(ch));
    });
    return scheme == "http" || scheme == "https";
}

// Why an address is not fetched, or empty when it may be.
std::string addressProblem(const std::string& url) {
    if (url.empty()) return "unsupported address: it is empty";
    for (const unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return "unsupported address: it has a space or control character";
    }
    if (!isWebScheme(url)) return "unsupported address: only http and https addresses are fetched";
    if (url.find("://") + 3 >= url.size()) return "unsupported address: it names no host";
    return {};
}

// A stream drops trailing zeros, so 10.0 reads "10" and 2.5 reads "2.5" in the timeout message.
std::string secondsText(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// libcurl's own words, on one line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

struct WebRequests::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBodyBytes = 0;
    double timeoutSeconds = 0;
    bool tooBig = false;
    bool bodyStarted = false;  // libcurl hands over a body only once its headers are all in
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        t.bodyStarted = true;
        if (t.body.size() + bytes > t.maxBodyBytes) {
            // Anything but `bytes` makes libcurl abort the transfer with a write error.
            t.tooBig = true;
            return 0;
        }
        t.body.append(data, bytes);
        return bytes;
    }
};

WebRequests::WebRequests(Engine& engine) : engine_(engine) {
    if (globalInit()) multi_ = curl_multi_init();
    if (!multi_) engine_.log().error("WebRequests: libcurl did not start; every web request will fail");
}

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last, once nothing is attached to it.
WebRequests::~WebRequests() {
    for (auto& t : transfers_) {
        curl_multi_remove_handle(multiOf(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        // Whoever still holds the request sees it end rather than wait forever.
        t->request->done_ = true;
        t->request->error_ = "cancelled: the engine stopped";
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multiOf(multi_));
}

// Ends a request that never became a transfer: it has no entry in transfers_, and its status stays
// 0.
void WebRequests::refuse(const std::shared_ptr<WebRequest>& request, const std::string& error) {
    request->done_ = true;
    request->error_ = error;
    engine_.log().warning("WebRequests: refused \"" + Log::printable(request->url_) + "\": " + error);
    engine_.trace().event("web", {{"url", request->url_}, {"status", 0}, {"ok", false}, {"error", error}});
}

// Never returns null: a failure to start also gives a request, already done and carrying its
// error, so callers need only one path.
std::shared_ptr<const WebRequest> WebRequests::get(const std::string& url) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    if (const std::string problem = addressProblem(url); !problem.empty()) {
        refuse(request, problem);
        return request;
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        refuse(request, "web requests are not available");
        return request;
    }

    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = easy;
    // The limits are copied here, so changing them later affects new requests only, and error
    // messages quote the values this transfer ran with.
    t->maxBodyBytes = limits.maxBodyBytes;
    t->timeoutSeconds = limits.timeoutSeconds;
    // libcurl takes a timeout of 0 as none at all, so the value is held to at least 1 ms: 10.0 s
    // gives 10000, and 0.0004 s rounds to 0 and becomes 1.
    const long timeoutMs = std::max(1L, std::lround(limits.timeoutSeconds * 1000.0));

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count would mean unlimited redirects to libcurl; it is raised to 0, which allows
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(0L, limits.maxRedirects));
    // A size the server announces up front is refused before any of the body comes; the write
    // callback catches the rest. (Zero means "no limit" to libcurl, so it is left off then.)
    if (limits.maxBodyBytes > 0) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Lets beginFrame() get from a finished handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Strongroom");

    if (curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        refuse(request, "web requests are not available");
        return request;
    }
    transfers_.push_back(std::move(t));
    return request;
}

std::size_t WebRequests::inFlight() const { return transfers_.size(); }

void WebRequests::beginFrame() {
    // Also covers a failed start: without multi_ nothing is ever added to transfers_, so the calls
    // below always have a valid handle.
    if (transfers_.empty()) return;
    int running = 0;
    // Does the work that is ready now and returns without waiting for the network.
    curl_multi_perform(multiOf(multi_), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* t = reinterpret_cast<Transfer*>(priv);
        if (!t) continue;
        const CURLcode result = msg->data.result;  // read before finish() frees the handle
        finish(*t, outcome(*t, result));
    }
}

std::string WebRequests::outcome(Transfer& t, int result) const {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.request->status_ = status;
    const bool statusOk = status >= 200 && status <= 299;

    switch (result) {
        case CURLE_OK: break;
        case CURLE_OPERATION_TIMEDOUT: return "timed out after " + secondsText(t.timeoutSeconds) + " s";
        case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
        case CURLE_UNSUPPORTED_PROTOCOL: {
            // The address asked for was http or https, so either a redirect led elsewhere or
            // what came back from an http address was no HTTP at all (an HTTP/0.9-style bare
            // reply, another protocol's greeting, an unknown HTTP version).
            char* last = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &last);
            if (last && !isWebScheme(last)) return "unsupported address: redirected to something not http or https";
            return "the reply is not HTTP";
        }
        case CURLE_OUT_OF_MEMORY:
#if LIBCURL_VERSION_NUM >= 0x080600
        case CURLE_TOO_LARGE:
#endif
            // libcurl keeps a header line whole and gives up on one longer than it allows,
            // saying only that it ran out of memory (or, from 8.6 on, that it grew too large).
            if (!t.bodyStarted) return "a header line over " + std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KiB";
            return "out of memory";
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            if (t.tooBig || result == CURLE_FILESIZE_EXCEEDED) {
                // An error page too large to keep is still an error status first.
                if (status != 0 && !statusOk) return "HTTP status " + std::to_string(status);
                return "body larger than " + std::to_string(t.maxBodyBytes) + " bytes";
            }
            [[fallthrough]];
        default: {
            const std::string why = t.errorBuffer[0] ? std::string(t.errorBuffer)
                                                     : std::string(curl_easy_strerror(static_cast<CURLcode>(result)));
            return oneLine(why);
        }
    }
    if (!statusOk) return "HTTP status " + std::to_string(status);
    if (!isValidUtf8(t.body)) return "body is not valid UTF-8";
    return {};
}

// `t` must be an element of transfers_ and must not be used after this call. The caller's request
// outlives it through the shared pointer.
void WebRequests::finish(Transfer& t, const std::string& error) {
    WebRequest& r = *t.request;
    r.done_ = true;
    r.error_ = error;
    if (error.empty()) {
        // Only a success hands over the body; on failure it is dropped with the Transfer and
        // text() stays empty.
        r.text_ = std::move(t.body);
        engine_.log().info("WebRequests: GET " + r.url_ + " -> " + std::to_string(r.status_) + ", " +
                           std::to_string(r.text_.size()) + " bytes");
        engine_.trace().event("web", {{"url", r.url_}, {"status", r.status_}, {"ok", true}});
    } else {
        engine_.log().warning("WebRequests: GET " + r.url_ + " failed: " + error);
        engine_.trace().event("web", {{"url", r.url_}, {"status", r.status_}, {"ok", false}, {"error", error}});
    }

    curl_multi_remove_handle(multiOf(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    // Last: this frees `t`.
    transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(), [&t](const std::unique_ptr<Transfer>& p) {
        return p.get() == &t;
    }));
}

}  // namespace sr::services
