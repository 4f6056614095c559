/*
 * Runs the web request service against a real HTTP server on the loopback address. get() hands
 * back a shared request object at once; the transfer advances only while the engine is stepped,
 * and the object then holds the status, the text or a reason for failure. The tests set up server
 * routes, step frames until the requests are done, and compare the result with the log, the trace
 * and the server's hit counts. Addresses that cannot be fetched are refused inside get() itself.
 * The last test checks the UTF-8 validator on its own.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/services/LoopbackHttpServer.h"
#include "platform/services/WebRequests.h"

namespace sr::test {
namespace {

using services::WebRequest;
using services::WebRequests;

// Greek, an accented Latin letter, the euro sign and a clef from outside the basic plane.
const std::string kPolicy = "Privacy policy \xCE\xB1\xCE\xB2 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E\n";

// The fixture is built anew for each test, so every test gets its own server with fresh routes and
// hit counts starting at zero.
class WebRequestsTest : public EngineTest {
protected:
    // These routes are the ones shared between tests; a test adds its own special cases before it
    // requests them.
    WebRequestsTest() {
        engine.trace().setRecording(true);
        server.route("/ok", 200, kPolicy);
        server.silent("/slow");
        // 256 * 1024 + 1 is 262145 bytes, one more than the default body limit of 262144.
        server.route("/big", 200, std::string(256 * 1024 + 1, 'a'));
        server.route("/missing", 404, "not here\n");
        server.route("/loop", 302, "", {"Location: /loop"});
        server.route("/bad-utf8", 200, "caf\xE9\n");  // Latin-1, not UTF-8
        server.route("/redirect-once", 302, "", {"Location: /ok"});
    }

    WebRequests& web() { return engine.service<WebRequests>(); }

    // Steps the engine until every request is done. The transfers run on real sockets, so each
    // frame may wait a millisecond for them; the frame bound keeps a stuck transfer from
    // hanging the test.
    void runUntilDone(const std::vector<std::shared_ptr<const WebRequest>>& requests) {
        // Looks at the requests afresh on each call, because isDone() changes only as the engine
        // is stepped.
        auto allDone = [&] {
            for (const auto& r : requests) {
                if (!r->isDone()) return false;
            }
            return true;
        };
        // At most 3000 frames are run. poll() with no descriptors is just a sleep of one
        // millisecond, which gives the server thread time to answer; it is skipped once the last
        // request has finished.
        for (int frame = 0; frame < 3000 && !allDone(); ++frame) {
            engine.step(0.01f);
            if (!allDone()) ::poll(nullptr, 0, 1);
        }
        // A failed ASSERT returns from this helper only, so the calling test carries on and may
        // look at a request that is not done.
        ASSERT_TRUE(allDone()) << "a request never finished";
    }
    // For tests that need one request at a time. Tests of overlapping requests call get()
    // themselves and pass the whole list to runUntilDone().
    std::shared_ptr<const WebRequest> fetch(const std::string& path) {
        auto r = web().get(server.url(path));
        runUntilDone({r});
        return r;
    }

    LoopbackHttpServer server;
};

TEST_F(WebRequestsTest, ATextArrivesBetweenFramesAndIsLoggedAndTraced) {
    // No frame runs between get() and the next two checks, so the request has to be counted as in
    // flight without being done, however fast the server is.
    const auto r = web().get(server.url("/ok"));
    EXPECT_FALSE(r->isDone()) << "a transfer only moves inside a frame";
    EXPECT_EQ(web().inFlight(), 1u);

    runUntilDone({r});
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), kPolicy);
    EXPECT_EQ(r->url(), server.url("/ok"));
    EXPECT_EQ(web().inFlight(), 0u);
    EXPECT_EQ(server.hits("/ok"), 1);
    EXPECT_TRUE(engine.log().contains("WebRequests: GET " + server.url("/ok") + " -> 200"));
    EXPECT_EQ(engine.trace().count("web", {{"url", server.url("/ok")}, {"status", "200"}, {"ok", "true"}}), 1u);
}

TEST_F(WebRequestsTest, EachWayATransferGoesWrongEndsItWithItsOwnReason) {
    // A chunked reply announces no length, so the limit can be applied only by counting the bytes
    // as they arrive. /big covers the case where the length is known in advance.
    server.route("/big-chunked", 200, std::string(256 * 1024 + 1, 'b'), {"Transfer-Encoding: chunked"});
    // This body is over the limit too, but the expected reason is the status: an HTTP error takes
    // precedence over the size.
    server.route("/big-error", 500, std::string(300 * 1024, 'e'));
    // The server is reached by http and only the redirect leaves it, so the scheme has to be
    // checked again at each hop. The status stays at 302, the last answer received.
    server.route("/to-ftp", 302, "", {"Location: ftp://127.0.0.1/policy.txt"});
    server.route("/to-file", 302, "", {"Location: file:///etc/passwd"});
    server.route("/no-content", 204, "");
    server.route("/not-modified", 304, "");
    struct Case {
        std::string path;
        std::string error;
        long status;
    };
    const std::vector<Case> cases = {
        {"/missing", "HTTP status 404", 404},
        {"/loop", "too many redirects", 302},
        {"/big", "body larger than 262144 bytes", 200},
        {"/big-chunked", "body larger than 262144 bytes", 200},
        {"/big-error", "HTTP status 500", 500},
        {"/bad-utf8", "body is not valid UTF-8", 200},
        {"/to-ftp", "unsupported address: redirected to something not http or https", 302},
        {"/to-file", "unsupported address: redirected to something not http or https", 302},
        {"/not-modified", "HTTP status 304", 304},
    };
    // All at once: the transfers share the frames and must not mix up their answers.
    std::vector<std::shared_ptr<const WebRequest>> requests;
    for (const auto& c : cases) requests.push_back(web().get(server.url(c.path)));
    const auto empty = web().get(server.url("/no-content"));
    // Added after the failing cases, so requests[i] still belongs to cases[i] in the loop below.
    requests.push_back(empty);
    runUntilDone(requests);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const auto& r = *requests[i];
        EXPECT_FALSE(r.succeeded());
        EXPECT_EQ(r.error(), cases[i].error);
        EXPECT_EQ(r.status(), cases[i].status);
        EXPECT_TRUE(r.text().empty()) << "a failed body is never handed out";
        EXPECT_TRUE(engine.log().contains("WebRequests: GET " + r.url() + " failed: " + cases[i].error));
        EXPECT_EQ(engine.trace().count("web", {{"url", r.url()}, {"ok", "false"}}), 1u);
    }
    EXPECT_TRUE(empty->succeeded()) << "an empty 2xx answer is a success: " << empty->error();
    EXPECT_EQ(empty->text(), "");
    // Four hits mean that the default limit is three redirects; the fourth redirect answer is what
    // ends the request.
    EXPECT_EQ(server.hits("/loop"), 4) << "the first answer and three redirects";
    EXPECT_EQ(web().inFlight(), 0u);
}

TEST_F(WebRequestsTest, AReplyThatIsNotHttpOrHasAGiantHeaderSaysWhatItIs) {
    // raw() sends the bytes without a status line or headers of the server's own, so the client
    // sees exactly this text as the reply.
    server.raw("/ssh", "SSH-2.0-OpenSSH_9.2\r\n");
    server.raw("/bare-page", "<html><body>Welcome to the hotel network</body></html>");
    // The length is given because the data starts with a NUL byte, at which a plain C string would
    // end.
    server.raw("/binary", std::string("\x00\x01\x02\xff\xfe", 5));
    server.raw("/unknown-version", "HTTP/9.9 200 OK\r\nContent-Length: 2\r\n\r\nok");
    // The first answer is proper HTTP and the bad one comes only after the redirect, so the reason
    // must describe the final reply, not the first.
    server.route("/to-ssh", 302, "", {"Location: /ssh"});
    // The filler line is 2 MiB, far above the 100 KiB named in the expected message, while the
    // body is only two bytes. The failure can therefore come from the header alone.
    server.route("/giant-header", 200, "ok", {"X-Filler: " + std::string(2 * 1024 * 1024, 'a')});
    server.route("/to-giant-header", 302, "", {"Location: /giant-header"});
    server.route("/to-ftp", 302, "", {"Location: ftp://127.0.0.1/policy.txt"});
    struct Case {
        std::string path;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"/ssh", "the reply is not HTTP"},
        {"/bare-page", "the reply is not HTTP"},
        {"/binary", "the reply is not HTTP"},
        {"/unknown-version", "the reply is not HTTP"},
        {"/to-ssh", "the reply is not HTTP"},
        {"/giant-header", "a header line over 100 KiB"},
        {"/to-giant-header", "a header line over 100 KiB"},
        {"/to-ftp", "unsupported address: redirected to something not http or https"},
    };
    std::vector<std::shared_ptr<const WebRequest>> requests;
    for (const auto& c : cases) requests.push_back(web().get(server.url(c.path)));
    runUntilDone(requests);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const auto& r = *requests[i];
        EXPECT_FALSE(r.succeeded());
        EXPECT_EQ(r.error(), cases[i].error);
        EXPECT_TRUE(r.text().empty());
        EXPECT_TRUE(engine.log().contains("WebRequests: GET " + r.url() + " failed: " + cases[i].error));
    }
}

TEST_F(WebRequestsTest, ABodyExactlyAtTheCapIsKept) {
    // The limit is inclusive: 1000 bytes pass and 1001 fail. Both ways of sending a body are
    // tried, and route() replaces the previous answer for a path, so the second pass reuses the
    // same two names.
    web().limits.maxBodyBytes = 1000;
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        std::vector<std::string> headers;
        if (chunked) headers.push_back("Transfer-Encoding: chunked");
        server.route("/exact", 200, std::string(1000, 'x'), headers);
        server.route("/one-over", 200, std::string(1001, 'x'), headers);
        const auto exact = fetch("/exact");
        EXPECT_TRUE(exact->succeeded()) << exact->error();
        EXPECT_EQ(exact->text().size(), 1000u);
        EXPECT_EQ(fetch("/one-over")->error(), "body larger than 1000 bytes");
    }
}

TEST_F(WebRequestsTest, AServerThatNeverAnswersTimesOut) {
    // Each waiting frame sleeps for about a millisecond, so the 3000 frames of runUntilDone()
    // leave far more than 0.3 s for the timeout to strike.
    web().limits.timeoutSeconds = 0.3;
    const auto r = fetch("/slow");
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "timed out after 0.3 s");
    // No status line was received, so the status stays 0. The hit on the server shows that the
    // request did arrive and that it was the answer that was lacking.
    EXPECT_EQ(r->status(), 0);
    EXPECT_EQ(server.hits("/slow"), 1);
    EXPECT_EQ(engine.trace().count("web", {{"url", server.url("/slow")}, {"status", "0"}, {"ok", "false"}}), 1u);
}

TEST_F(WebRequestsTest, RedirectsAreFollowedUpToTheLimit) {
    const auto once = fetch("/redirect-once");
    EXPECT_TRUE(once->succeeded()) << once->error();
    EXPECT_EQ(once->text(), kPolicy);
    EXPECT_EQ(once->status(), 200);
    EXPECT_EQ(server.hits("/ok"), 1);

    // /hop3 -> /hop2 -> /hop1 -> /ok: three redirects.
    server.route("/hop1", 302, "", {"Location: /ok"});
    server.route("/hop2", 301, "", {"Location: /hop1"});
    server.route("/hop3", 307, "", {"Location: /hop2"});
    // Three redirects fit the default limit exactly. With the limit at 2 the same chain fails, and
    // with 0 even a single redirect does.
    EXPECT_TRUE(fetch("/hop3")->succeeded());
    web().limits.maxRedirects = 2;
    EXPECT_EQ(fetch("/hop3")->error(), "too many redirects");
    web().limits.maxRedirects = 0;
    EXPECT_EQ(fetch("/redirect-once")->error(), "too many redirects");
}

// Both requests are started before any frame runs, yet each keeps the limit in force at its own
// get(). The 100-byte body passes under 1000 and fails under 10, so later changes do not reach a
// request already made.
TEST_F(WebRequestsTest, TheLimitsAreTakenWhenARequestStarts) {
    server.route("/hundred", 200, std::string(100, 'h'));
    web().limits.maxBodyBytes = 1000;
    const auto before = web().get(server.url("/hundred"));
    web().limits.maxBodyBytes = 10;
    const auto after = web().get(server.url("/hundred"));
    runUntilDone({before, after});
    EXPECT_TRUE(before->succeeded()) << before->error();
    EXPECT_EQ(after->error(), "body larger than 10 bytes");
}

TEST_F(WebRequestsTest, AnAddressThatIsNotPlainHttpIsRefusedBeforeAnythingIsSent) {
    // Cuts off the scheme and keeps the address, port and /ok. The cases built from it point at a
    // route that exists, so a request sent by mistake would show up in the hit count at the end.
    const std::string host = server.url("/ok").substr(std::string("http://").size());
    struct Case {
        std::string url;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"file:///etc/passwd", "only http and https"},
        {"ftp://" + host, "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"mailto:someone@example.com", "only http and https"},
        {"httpx://" + host, "only http and https"},
        {"//" + host, "only http and https"},
        {"http:" + host, "only http and https"},
        {"http://", "names no host"},
        {"http://a b", "space or control character"},
        {"http://" + host + "\n", "space or control character"},
        {"http://" + host + "\t", "space or control character"},
        {std::string("http://") + host + '\x7f', "space or control character"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears the earlier lines, so the warning found below must come from this case and not
        // from the one before it.
        engine.log().clearHistory();
        const auto r = web().get(c.url);
        EXPECT_TRUE(r->isDone()) << "refused at once";
        EXPECT_FALSE(r->succeeded());
        // Two checks are made on the message: it has to start with the common prefix and also
        // contain the specific reason, wherever that stands.
        EXPECT_EQ(r->error().rfind("unsupported address", 0), 0u) << r->error();
        EXPECT_NE(r->error().find(c.why), std::string::npos) << r->error();
        EXPECT_EQ(r->error().find('\n'), std::string::npos);
        EXPECT_EQ(web().inFlight(), 0u);
        EXPECT_TRUE(engine.log().contains("WebRequests: refused")) << "with a warning";
        EXPECT_EQ(engine.trace().count("web", {{"url", c.url}, {"ok", "false"}}), 1u);
    }
    // Gives anything that had been queued despite the refusal a few frames to be sent before the
    // hits are checked.
    stepFrames(3);
    EXPECT_EQ(server.hits("/ok"), 0);

    web().get("http://example.com/\nWebRequests: GET http://example.com/ -> 200");
    // The line feed is written out as the four characters \x0a, so the whole address stays on one
    // log line.
    EXPECT_TRUE(engine.log().contains("refused \"http://example.com/\\x0aWebRequests"))
        << "a line break cannot forge a log line";
}

TEST_F(WebRequestsTest, TheSchemeMayBeInAnyCase) {
    // Replaces only the scheme and keeps the rest, so the request reaches the same /ok route as an
    // address in lower case.
    const std::string url = "HtTp://" + server.url("/ok").substr(std::string("http://").size());
    const auto r = web().get(url);
    runUntilDone({r});
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->text(), kPolicy);
}

TEST_F(WebRequestsTest, ARequestCarriesOnAcrossASceneLoad) {
    load(R"({"objects": [{"name": "First"}]})", "First");
    const auto r = web().get(server.url("/redirect-once"));
    // One frame gets the transfer going under the first scene. The redirect means a second
    // exchange is needed, which makes it more likely that work is left when the scene is replaced.
    engine.step(0.01f);
    load(R"({"objects": [{"name": "Second"}]})", "Second");
    runUntilDone({r});
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->text(), kPolicy);
}

TEST_F(WebRequestsTest, ARequestStillRunningWhenTheEngineStopsEndsCancelled) {
    // Declared outside the inner block so that the result can be read after the second engine has
    // been destroyed at its end.
    std::shared_ptr<const WebRequest> r;
    {
        Engine other(EngineConfig{contentDir(), std::nullopt, 1});
        other.log().toStderr = false;
        r = other.service<WebRequests>().get(server.url("/slow"));
        // Waits until the server has seen the request. Without this the engine could stop before
        // anything was sent, and the cancelling of a running transfer would go untested.
        for (int frame = 0; frame < 3000 && server.hits("/slow") == 0; ++frame) {
            other.step(0.01f);
            ::poll(nullptr, 0, 1);
        }
        ASSERT_EQ(server.hits("/slow"), 1);
        EXPECT_FALSE(r->isDone());
    }
    // No frame can run any more, so it is the engine's shutdown that has to finish the request and
    // give it a reason.
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "cancelled: the engine stopped");
}

TEST(Utf8, TheValidatorTakesWellFormedTextOnly) {
    struct Case {
        std::string bytes;
        bool valid;
        const char* what;
    };
    // The accepted cases include the first and last values around the length and surrogate
    // boundaries, and the rejected ones lie just beyond them. For example, C2 80 gives 2 * 64 + 0
    // = 0x80, the smallest value that needs two bytes, while C0 AF gives 0x2F, a slash that fits
    // in one byte and is therefore overlong. Strings holding a NUL need an explicit length, and a
    // literal is split where a following letter would be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"", true, "empty"},
        {"plain ASCII\n", true, "ASCII"},
        {std::string("a\0b", 3), true, "a NUL byte is a character"},
        {"\xC2\x80", true, "U+0080, the first two-byte one"},
        {"\xDF\xBF", true, "U+07FF"},
        {"\xE0\xA0\x80", true, "U+0800, the first three-byte one"},
        {"\xED\x9F\xBF", true, "U+D7FF, just below the surrogates"},
        {"\xEE\x80\x80", true, "U+E000, just above them"},
        {"\xEF\xBB\xBF", true, "a byte order mark"},
        {"\xF0\x90\x80\x80", true, "U+10000, the first four-byte one"},
        {"\xF4\x8F\xBF\xBF", true, "U+10FFFF, the last code point"},
        {kPolicy, true, "mixed text"},
        {"\xC0\xAF", false, "overlong slash (two bytes)"},
        {"\xC1\xBF", false, "overlong U+007F"},
        {"\xE0\x80\xAF", false, "overlong slash (three bytes)"},
        {"\xE0\x9F\xBF", false, "overlong U+07FF"},
        {"\xF0\x80\x80\xAF", false, "overlong slash (four bytes)"},
        {"\xF0\x8F\xBF\xBF", false, "overlong U+FFFF"},
        {"\xED\xA0\x80", false, "surrogate U+D800"},
        {"\xED\xBF\xBF", false, "surrogate U+DFFF"},
        {"\xED\xA0\xBD\xED\xB2\xA9", false, "a surrogate pair spelt out"},
        {"\xF4\x90\x80\x80", false, "U+110000"},
        {"\xF5\x80\x80\x80", false, "lead byte F5"},
        {"\xF8\x88\x80\x80\x80", false, "five-byte form"},
        {"\xFE", false, "FE"},
        {"\xFF", false, "FF"},
        {"\x80", false, "a lone continuation byte"},
        {"a\xBF"
         "b",
         false,
         "a continuation byte between letters"},
        {"\xC3", false, "cut off after the lead byte"},
        {"\xE2\x82", false, "cut off three-byte"},
        {"\xF0\x9D\x84", false, "cut off four-byte"},
        {"\xC3\x28", false, "second byte not a continuation"},
        {"\xE2\x28\xA1", false, "second of three not a continuation"},
        {"\xE2\x82\x28", false, "third of three not a continuation"},
        {"\xF0\x9D\x84\x28", false, "fourth of four not a continuation"},
        {"caf\xE9", false, "Latin-1"},
    };
    // EXPECT rather than ASSERT lets the loop go through the whole table, and the label tells
    // which sequence was judged wrongly.
    for (const auto& c : cases) {
        EXPECT_EQ(services::isValidUtf8(c.bytes), c.valid) << c.what;
    }
}

}  // namespace
}  // namespace sr::test
