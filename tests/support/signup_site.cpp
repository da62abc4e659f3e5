#include "support/signup_site.h"

#include <chrono>
#include <utility>

namespace zktest {

namespace {

const char* const kSignupPage =
    "<html><head><title>Sign up</title></head><body>"
    "<form action=\"/search\" method=\"get\"><input name=\"q\" value=\"\">"
    "<input type=\"submit\" value=\"Search\"></form>"
    "<p>Join us today</p>"
    "<form id=\"regform\" action=\"/register\" method=\"post\">"
    "<input type=\"hidden\" name=\"token\" value=\"t-42\">"
    "<input name=\"user\" value=\"\">"
    "<input name=\"email\" value=\"\">"
    "<input type=\"password\" name=\"pass\" value=\"\">"
    "<select name=\"country\"><option value=\"\">Choose one</option>"
    "<option value=\"fr\">France</option><option value=\"de\">Germany</option>"
    "<option value=\"es\">Spain</option></select>"
    "<input type=\"checkbox\" name=\"terms\" value=\"yes\">"
    "<textarea name=\"bio\"></textarea>"
    "<input type=\"submit\" name=\"send\" value=\"Sign up\">"
    "</form></body></html>";

}  // namespace

SignupSite::SignupSite() {
    auto record = [this](const httplib::Request& req) {
        SiteRequest r;
        r.method = req.method;
        r.path = req.path;
        const size_t q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        r.userAgent = req.get_header_value("User-Agent");
        r.cookie = req.get_header_value("Cookie");
        if (req.method == "POST") r.fields = parseUrlEncoded(req.body);
        log_.add(r);
        return r;
    };
    server_.Get("/signup.html", [record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_header("Set-Cookie", "sid=s-77; Path=/");
        res.set_content(kSignupPage, "text/html");
    });
    server_.Post("/register", [record](const httplib::Request& req, httplib::Response& res) {
        const SiteRequest r = record(req);
        std::string user, terms, token;
        for (const auto& [n, v] : r.fields) {
            if (n == "user") user = v;
            if (n == "terms") terms = v;
            if (n == "token") token = v;
        }
        const bool ok =
            terms == "yes" && token == "t-42" && r.cookie.find("sid=s-77") != std::string::npos;
        res.set_content(std::string("<html><body><div id=\"w\">") +
                            (ok ? "Welcome, <b>" + user + "</b>!" : "Sign-up <b>failed</b>") +
                            "</div></body></html>",
                        "text/html");
    });
    server_.Get("/captcha.html", [record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content(
            "<html><body><form action=\"/answer\" method=\"post\">"
            "<input name=\"nick\" value=\"\"><p>Type the letters you see</p>"
            "<input name=\"captcha\" value=\"\">"
            "<input type=\"submit\" name=\"go\" value=\"Send\"></form></body></html>",
            "text/html");
    });
    server_.Get("/upload.html", [record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content(
            "<html><body><form action=\"/register\" method=\"post\">"
            "<input type=\"file\" name=\"photo\">"
            "<button type=\"button\" name=\"user\" value=\"keep\">B</button>"
            "<input name=\"user\" value=\"\">"
            "</form></body></html>",
            "text/html");
    });
    server_.Post("/answer", [record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content("<html><body><p>Thanks</p></body></html>", "text/html");
    });
    server_.Get("/page", [record](const httplib::Request& req, httplib::Response& res) {
        const SiteRequest r = record(req);
        res.set_content("<html><body><p id=\"q\">" + r.query + "</p><p id=\"ua\">" + r.userAgent +
                            "</p><p>Hello <b>World</b> and <i>more</i></p>"
                            "</body></html>",
                        "text/html");
    });
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"/unavailable", "<h1>Service Temporarily Unavailable</h1>"},
        {"/maintenance",
         "<p>The server is temporarily unable to service your request due to maintenance "
         "downtime or capacity problems. Please try again later.</p>"},
        {"/unavailable-maintenance",
         "<h1>Service temporarily unavailable</h1><p>The server is temporarily unable to "
         "service your request due to maintenance downtime or capacity problems. Please try "
         "again later.</p>"},
        {"/missing",
         "<p>Additionally, a 404 Not Found error was encountered while trying "
         "to use an ErrorDocument.</p>"},
        {"/suspended", "<h1>Suspended Page</h1>"},
    };
    for (const auto& error : errors) {
        const std::string body = error.second;
        server_.Get(error.first,
                    [record, body](const httplib::Request& req, httplib::Response& res) {
                        record(req);
                        res.set_content("<html><body>" + body + "</body></html>", "text/html");
                    });
    }
    server_.Get("/slow", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        slowRelease_.wait(std::chrono::seconds(20));
        res.set_content("<html><body><p>late</p></body></html>", "text/html");
    });
}

SignupSite::~SignupSite() {
    release();
}

std::string fieldOf(const SiteRequest& r, const std::string& name, bool* sent) {
    for (const auto& [n, v] : r.fields) {
        if (n == name) {
            if (sent) *sent = true;
            return v;
        }
    }
    if (sent) *sent = false;
    return {};
}

}  // namespace zktest
