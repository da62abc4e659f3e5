#pragma once

// A small web site on 127.0.0.1 for the browser tests: the pages under tests/fixtures/browser
// plus a few dynamic addresses that record what reached the server.
#include <QByteArray>
#include <QString>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/gate.h"
#include "support/loopback_server.h"

namespace zktest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of an application/x-www-form-urlencoded body or query, decoded, in order.
Fields parseUrlEncoded(const std::string& s);

// One request that reached /submit.
struct Submission {
    std::string method, contentType;
    Fields fields;
};

class TestSite {
  public:
    TestSite();
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    QString url(const QString& path) const { return loopback_.url(path); }
    // The address of a page made of `html`.
    QString markupUrl(const QByteArray& html) const;

    std::vector<Submission> submissions();
    void clearSubmissions();
    // "path user-agent" of every request for a fixture page.
    std::vector<std::string> agents();

  private:
    zktest::Gate stopping_;
    std::mutex mutex_;
    std::vector<Submission> submissions_;
    std::vector<std::string> agents_;
    // Last, so the server stops before anything its handlers use is destroyed.
    zktest::LoopbackServer loopback_;
    httplib::Server& server_ = loopback_.server;
};

// A fixture base (Base: a GoogleTest fixture) with one TestSite for all the tests of a suite:
// starting the site once keeps each test short.
template <class Base>
class WithSuiteSite : public Base {
  protected:
    static void SetUpTestSuite() { site_ = new TestSite; }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    static inline TestSite* site_ = nullptr;
};

}  // namespace zktest
