#pragma once

#include <QString>
#include <memory>

namespace zelkit::cli {

// A small search site on 127.0.0.1 for the demo and the tests: GET
// /search?q=QUERY[&start=N] answers a generated result page of ten results
// ("Results for" the query, the results in <ol class="results">, each
// description in <p class="snippet">...</p>) for result offset N (pages begin
// at offsets 1, 11, 21, ...); GET /signup.html answers the example sign-up form
// (examples/batch/signup.html) and POST /register welcomes the user who accepted
// the rules. It serves from its own thread until destroyed. Its HTTP server is in the library
// libzelkit_sample_site (sample_site_server.h), opened the first time a site starts.
class SampleSearchSite {
  public:
    // Listens on a free port of 127.0.0.1; raises std::runtime_error when it cannot.
    SampleSearchSite();
    ~SampleSearchSite();
    SampleSearchSite(const SampleSearchSite&) = delete;
    SampleSearchSite& operator=(const SampleSearchSite&) = delete;

    int port() const;
    // "127.0.0.1:PORT".
    QString address() const;
    // The number of requests answered so far.
    int requests() const;

    // The page the site answers for a query and a 0-based page number.
    static QString resultPage(const QString& query, int page);

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit::cli
