#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that makes web requests. It answers
// canned routes from one thread, never outlives its owner (the destructor stops and joins it),
// and never blocks on a client: every socket is non-blocking and driven by one poll() loop, so
// a client that stops reading cannot keep the server from shutting down.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sr::test {

class LoopbackHttpServer {
public:
    // Binds 127.0.0.1 on a port the system picks and starts serving.
    LoopbackHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listen_ < 0) fail("socket");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind");
        if (::listen(listen_, 16) != 0) fail("listen");
        socklen_t len = sizeof addr;
        if (::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) fail("getsockname");
        port_ = ntohs(addr.sin_port);
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) fail("pipe");
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer() {
        // The pipe wakes the loop whatever it waits on; shutting the listener down refuses
        // anyone still connecting.
        ::shutdown(listen_, SHUT_RDWR);
        const char byte = 'x';
        [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
        if (thread_.joinable()) thread_.join();
        ::close(listen_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Canned answer for a path: status, body, extra header lines ("Location: /x"). A header
    // line "Content-Type: ..." replaces the default plain UTF-8 text type; with
    // "Transfer-Encoding: chunked" the body goes in chunks with no length announced.
    void route(const std::string& path, int status, std::string body, std::vector<std::string> headers = {}) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{status, std::move(body), std::move(headers), false, false};
    }

    // Answers a path with these bytes as they are, status line and all (for replies that are
    // not HTTP, or are HTTP gone wrong).
    void raw(const std::string& path, std::string bytes) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{0, std::move(bytes), {}, false, true};
    }

    // Accepts the request and never answers, holding the connection open until the server
    // stops (for timeouts).
    void silent(const std::string& path) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{0, {}, {}, true, false};
    }

    // "http://127.0.0.1:PORT/path"
    std::string url(const std::string& path) const {
        std::string p = path.empty() || path.front() != '/' ? "/" + path : path;
        return "http://127.0.0.1:" + std::to_string(port_) + p;
    }

    // Requests seen for a path (the query string is not part of the path).
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    struct Route {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;
        bool silent = false;
        bool raw = false;
    };
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        std::size_t sent = 0;
        bool answered = false;  // the response is queued (or the route is silent)
        bool silent = false;
    };

    static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

    [[noreturn]] void fail(const char* what) {
        const std::string msg = std::string("LoopbackHttpServer: ") + what + ": " + std::strerror(errno);
        if (listen_ >= 0) ::close(listen_);
        throw std::runtime_error(msg);
    }

    static const char* reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 204: return "No Content";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 303: return "See Other";
            case 307: return "Temporary Redirect";
            case 400: return "Bad Request";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    static bool startsWithNoCase(const std::string& s, const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (s.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            char a = s[i], b = prefix[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            if (a != b) return false;
        }
        return true;
    }

    static std::string response(int status, const std::string& body, const std::vector<std::string>& headers) {
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
        bool typed = false;
        for (const auto& h : headers) typed = typed || startsWithNoCase(h, "content-type:");
        if (!typed) out += "Content-Type: text/plain; charset=utf-8\r\n";
        bool chunked = false;
        for (const auto& h : headers) chunked = chunked || startsWithNoCase(h, "transfer-encoding: chunked");
        for (const auto& h : headers) out += h + "\r\n";
        if (!chunked) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (!chunked) return out + body;
        // No size up front: the client learns how big the body is only as it arrives.
        constexpr std::size_t kChunk = 16 * 1024;
        for (std::size_t at = 0; at < body.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, body.size() - at);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            out += size;
            out.append(body, at, n);
            out += "\r\n";
        }
        return out + "0\r\n\r\n";
    }

    // Called once the request head is complete: picks the answer and counts the hit.
    void answer(Connection& c) {
        c.answered = true;
        std::string target;
        const auto lineEnd = c.in.find("\r\n");
        const std::string line = c.in.substr(0, lineEnd);
        const auto sp1 = line.find(' ');
        const auto sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) {
            c.out = response(400, "bad request\n", {});
            return;
        }
        target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string path = target.substr(0, target.find('?'));
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it == routes_.end()) {
            c.out = response(404, "no route for " + path + "\n", {});
        } else if (it->second.silent) {
            c.silent = true;
        } else if (it->second.raw) {
            c.out = it->second.body;
        } else {
            c.out = response(it->second.status, it->second.body, it->second.headers);
        }
    }

    void serve() {
        std::vector<Connection> conns;
        for (;;) {
            std::vector<pollfd> fds;
            fds.push_back({wake_[0], POLLIN, 0});
            fds.push_back({listen_, POLLIN, 0});
            for (const auto& c : conns) {
                short events = POLLIN;
                if (c.answered && !c.silent) events = POLLOUT;
                fds.push_back({c.fd, events, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[0].revents != 0) break;

            if (fds[1].revents & POLLIN) {
                for (;;) {
                    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd < 0) break;
                    conns.push_back(Connection{fd, {}, {}, 0, false, false});
                }
            }

            // The connections polled are the first fds.size() - 2 of conns (new ones come after).
            const std::size_t polled = fds.size() - 2;
            std::vector<bool> closeIt(conns.size(), false);
            for (std::size_t i = 0; i < polled; ++i) {
                Connection& c = conns[i];
                const short rev = fds[i + 2].revents;
                if (rev == 0) continue;
                if (!c.answered || c.silent) {
                    char buf[4096];
                    const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                        closeIt[i] = true;
                        continue;
                    }
                    if (n > 0 && !c.answered) {
                        c.in.append(buf, static_cast<std::size_t>(n));
                        if (c.in.find("\r\n\r\n") != std::string::npos) {
                            answer(c);
                        } else if (c.in.size() > kMaxRequestBytes) {
                            closeIt[i] = true;
                        }
                    }
                    continue;
                }
                if (rev & (POLLERR | POLLHUP)) {
                    closeIt[i] = true;
                    continue;
                }
                const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (n < 0) {
                    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) closeIt[i] = true;
                    continue;
                }
                c.sent += static_cast<std::size_t>(n);
                if (c.sent == c.out.size()) {
                    ::shutdown(c.fd, SHUT_WR);
                    closeIt[i] = true;
                }
            }
            std::vector<Connection> kept;
            for (std::size_t i = 0; i < conns.size(); ++i) {
                if (closeIt[i]) {
                    ::close(conns[i].fd);
                } else {
                    kept.push_back(std::move(conns[i]));
                }
            }
            conns = std::move(kept);
        }
        for (auto& c : conns) ::close(c.fd);
    }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::thread thread_;
};

}  // namespace sr::test
