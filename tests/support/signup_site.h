#pragma once

// A sign-up site on 127.0.0.1 for the form values and batch runner tests: a sign-up page with a
// session cookie, a hidden token, a list, a check box and a text area; a captcha page; pages that
// read like the error pages the runner watches for; a page that answers only when released; and
// a page that echoes its address and user agent. Every request is recorded.
#include <QString>
#include <string>
#include <vector>

#include "support/gate.h"
#include "support/loopback_server.h"
#include "support/request_log.h"
#include "support/test_site.h"

namespace zktest {

struct SiteRequest {
    std::string method, path, query, userAgent, cookie;
    Fields fields;  // the form fields of a POST
};

class SignupSite {
  public:
    SignupSite();
    ~SignupSite();
    SignupSite(const SignupSite&) = delete;
    SignupSite& operator=(const SignupSite&) = delete;

    QString url(const QString& path) const { return loopback_.url(path); }
    // Lets every waiting request for /slow answer.
    void release() { slowRelease_.open(); }
    std::vector<SiteRequest> requests() { return log_.all(); }
    // The requests for one path, in order.
    std::vector<SiteRequest> requests(const std::string& path) { return log_.of(path); }
    void clear() { log_.clear(); }

  private:
    RequestLog<SiteRequest> log_;
    Gate slowRelease_;
    // Last, so the server stops before anything its handlers use is destroyed.
    zktest::LoopbackServer loopback_;
    httplib::Server& server_ = loopback_.server;
};

// The value of a field of a recorded POST ("" when it was not sent); `sent` tells whether it was.
std::string fieldOf(const SiteRequest& r, const std::string& name, bool* sent = nullptr);

}  // namespace zktest
