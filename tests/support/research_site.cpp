#include "support/research_site.h"

#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/wait.h"

namespace zktest {

ResearchSite::ResearchSite() {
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

ResearchSite::~ResearchSite() {
    stopping_ = true;
    slowRelease_.open();
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
}

void ResearchSite::page(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = body;
}

void ResearchSite::slow(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    slowPaths_[path] = true;
}

bool ResearchSite::waitForHits(const std::string& path, size_t n) {
    return waitUntil([&] { return hits(path).size() >= n; }, 5000);
}

void ResearchSite::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void ResearchSite::serve(int fd) {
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
        if (colon != std::string::npos && strcasecmp(h.substr(0, colon).c_str(), "user-agent") == 0)
            hit.userAgent = h.substr(h.find_first_not_of(' ', colon + 1));
        at = next;
    }
    log_.add(hit);
    std::string body;
    bool known = false, slow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slow = slowPaths_.count(hit.path) > 0;
        if (auto it = pages_.find(hit.path); it != pages_.end()) {
            body = it->second;
            known = true;
        }
    }
    if (slow) slowRelease_.wait(std::chrono::seconds(30));  // answers when the site stops
    if (!known) body = "<html><body>not here</body></html>";
    const std::string response = std::string(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                 "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                 body;
    for (size_t sent = 0; sent < response.size();) {
        const ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    ::close(fd);
}

ResearchSettingsScope::ResearchSettingsScope(const QString& base, const QString& downloadFolder)
    : previous_(zelkit::researchSettings()) {
    zelkit::ResearchSettings s = previous_;
    s.searchBase = s.metaBase = s.proxyBase = base;
    s.downloadFolder = downloadFolder;
    zelkit::setResearchSettings(s);
}

ResearchSettingsScope::~ResearchSettingsScope() {
    zelkit::setResearchSettings(previous_);
}

}  // namespace zktest
