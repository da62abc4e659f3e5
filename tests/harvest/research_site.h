#pragma once

// A loopback stand-in for the search engines, the metasearch engine and the translation
// proxy: it answers pages set per path and records every request that reached it. It reads
// requests itself because the proxy's requests carry a second "?" (the embedded search
// request), which cpp-httplib refuses before any handler sees it.
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <zelkit/harvest/research_settings_p.h>
#include "support/gate.h"

namespace zktest {

struct ResearchHit {
    std::string path, target, userAgent;
};

class ResearchSite {
  public:
    ResearchSite() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("the research site cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~ResearchSite() {
        stopping_ = true;
        slowRelease_.open();
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listener_);
    }
    ResearchSite(const ResearchSite&) = delete;
    ResearchSite& operator=(const ResearchSite&) = delete;

    // "http://127.0.0.1:PORT".
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // The page answered for a path (anything else is a 404).
    void page(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[path] = body;
    }
    // Requests for the path are answered only when the site stops.
    void slow(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        slowPaths_[path] = true;
    }
    std::vector<ResearchHit> hits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_;
    }
    // Waits (at most five seconds) until `n` requests reached the path, for requests sent
    // by a browser that nothing waits for.
    bool waitForHits(const std::string& path, size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return hitArrived_.wait_for(lock, std::chrono::seconds(5), [&] {
            size_t count = 0;
            for (const ResearchHit& h : hits_) count += h.path == path;
            return count >= n;
        });
    }
    // The requests that reached one path, in order.
    std::vector<ResearchHit> hits(const std::string& path) {
        std::vector<ResearchHit> out;
        for (const ResearchHit& h : hits())
            if (h.path == path) out.push_back(h);
        return out;
    }

  private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    // Reads the request head (never longer than 64 KiB), answers it and closes.
    void serve(int fd) {
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, size_t(n));
        }
        ResearchHit hit;
        const size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const size_t s1 = line.find(' '), s2 = line.rfind(' ');
        if (s1 != std::string::npos && s2 > s1) hit.target = line.substr(s1 + 1, s2 - s1 - 1);
        hit.path = hit.target.substr(0, hit.target.find('?'));
        for (size_t at = lineEnd; at != std::string::npos && at + 2 < head.size();) {
            const size_t next = head.find("\r\n", at + 2);
            const std::string h = head.substr(at + 2, next - at - 2);
            const size_t colon = h.find(':');
            if (colon != std::string::npos &&
                strcasecmp(h.substr(0, colon).c_str(), "user-agent") == 0)
                hit.userAgent = h.substr(h.find_first_not_of(' ', colon + 1));
            at = next;
        }
        std::string body;
        bool known = false, slow = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hits_.push_back(hit);
            hitArrived_.notify_all();
            slow = slowPaths_.count(hit.path) > 0;
            if (auto it = pages_.find(hit.path); it != pages_.end()) {
                body = it->second;
                known = true;
            }
        }
        if (slow) slowRelease_.wait(std::chrono::seconds(30));  // answers when the site stops
        if (!known) body = "<html><body>not here</body></html>";
        const std::string response =
            std::string(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
            "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        for (size_t sent = 0; sent < response.size();) {
            const ssize_t n =
                ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    std::atomic<bool> stopping_{false};
    Gate slowRelease_;
    std::mutex mutex_;
    std::condition_variable hitArrived_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, bool> slowPaths_;
    std::vector<ResearchHit> hits_;
};

// Points every research address at one local site (and the downloads at a folder) for the
// life of the object, then restores the settings.
class ResearchSettingsScope {
  public:
    ResearchSettingsScope(const QString& base, const QString& downloadFolder)
        : previous_(zelkit::researchSettings()) {
        zelkit::ResearchSettings s = previous_;
        s.searchBase = s.metaBase = s.proxyBase = base;
        s.downloadFolder = downloadFolder;
        zelkit::setResearchSettings(s);
    }
    ~ResearchSettingsScope() { zelkit::setResearchSettings(previous_); }

  private:
    zelkit::ResearchSettings previous_;
};

}  // namespace zktest
