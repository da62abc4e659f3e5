#pragma once

// A loopback stand-in for the search engines, the metasearch engine and the translation
// proxy: it answers pages set per path and records every request that reached it. It reads
// requests itself because the proxy's requests carry a second "?" (the embedded search
// request), which cpp-httplib answers with 400 before any handler sees it.
#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <zelkit/harvest/research_settings_p.h>
#include "support/gate.h"
#include "support/request_log.h"

namespace zktest {

struct ResearchHit {
    std::string path, target, userAgent;
};

class ResearchSite {
  public:
    ResearchSite();
    ~ResearchSite();
    ResearchSite(const ResearchSite&) = delete;
    ResearchSite& operator=(const ResearchSite&) = delete;

    // "http://127.0.0.1:PORT".
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // The page answered for a path (anything else is a 404).
    void page(const std::string& path, const std::string& body);
    // Requests for the path are answered only when the site stops.
    void slow(const std::string& path);
    std::vector<ResearchHit> hits() { return log_.all(); }
    // The requests that reached one path, in order.
    std::vector<ResearchHit> hits(const std::string& path) { return log_.of(path); }
    // Waits (at most five seconds) until `n` requests reached the path, for requests sent
    // by a browser that nothing waits for.
    bool waitForHits(const std::string& path, size_t n);

  private:
    void acceptLoop();
    // Reads the request head (never longer than 64 KiB), answers it and closes.
    void serve(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    std::atomic<bool> stopping_{false};
    Gate slowRelease_;
    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, bool> slowPaths_;
    RequestLog<ResearchHit> log_;
};

// Points every research address at one local site (and the downloads at a folder) for the
// life of the object, then restores the settings.
class ResearchSettingsScope {
  public:
    ResearchSettingsScope(const QString& base, const QString& downloadFolder);
    ~ResearchSettingsScope();

  private:
    zelkit::ResearchSettings previous_;
};

}  // namespace zktest
