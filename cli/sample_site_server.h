#pragma once

// The sample site's HTTP server is a library of its own (libzelkit_sample_site), so the tool
// loads cpp-httplib, and the TLS and compression libraries it brings, only when a command serves
// the site. The tool hands it the pages; the server answers HTTP with them.

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace zelkit::cli {

struct SampleSiteRoutes {
    // GET /search: the result page for the values of q and start, decoded.
    std::function<QByteArray(const QString& query, const QString& start)> search;
    // GET /signup.html.
    std::function<QByteArray()> signup;
    // POST /register: the answer to the form's body, as sent.
    std::function<QByteArray(const std::string& body)> welcome;
};

// Serves from its own thread until deleted.
class SampleSiteServer {
  public:
    virtual ~SampleSiteServer() = default;
    virtual int port() const = 0;
    // The number of requests answered so far.
    virtual int requests() const = 0;
};

// The library's one entry point: starts listening on a free port of 127.0.0.1; null with
// *error set when it cannot.
using StartSampleSite = SampleSiteServer* (*)(const SampleSiteRoutes& routes, QString* error);
inline constexpr const char* kStartSampleSite = "zelkit_start_sample_site";

}  // namespace zelkit::cli
