// The demo's sample site, over HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include "cli.h"
#include "sample_search_site.h"

namespace {

TEST(SampleSearchSite, AnswersItsPagesAndNothingElse) {
    using zelkit::cli::SampleSearchSite;
    SampleSearchSite site;
    httplib::Client client("127.0.0.1", site.port());
    client.set_url_encode(false);  // the targets below are sent as written
    struct Row {
        const char* method;
        std::string target, body = {};
        int status;
        std::string answer;
    };
    const Row rows[] = {
        {.method = "GET",
         .target = "/search?q=%22herb+garden%22+tips",
         .status = 200,
         .answer = SampleSearchSite::resultPage("\"herb garden\" tips", 0).toStdString()},
        {.method = "GET",
         .target = "/search?q=herbs&start=11",
         .status = 200,
         .answer = SampleSearchSite::resultPage("herbs", 1).toStdString()},
        {.method = "GET",
         .target = "/signup.html",
         .status = 200,
         .answer = zelkit::cli::exampleFile("batch/signup.html")},
        {.method = "POST",
         .target = "/register",
         .body = "user=Ann+%3Cb%3E&terms=yes",
         .status = 200,
         .answer = "<html><body><p>Welcome, <b>Ann &lt;b&gt;</b>!</p></body></html>"},
        {.method = "POST",
         .target = "/register",
         .body = "user=Ann",
         .status = 200,
         .answer = "<html><body><p>Sorry, <b>no</b>.</p></body></html>"},
        {.method = "GET", .target = "/other", .status = 404, .answer = "<h1>404 Not Found</h1>"},
        {.method = "POST", .target = "/search", .body = "q=x", .status = 405, .answer = ""},
        {.method = "PUT", .target = "/register", .body = "x", .status = 405, .answer = ""},
    };
    for (const Row& row : rows) {
        const std::string method = row.method;
        const auto res =
            method == "GET" ? client.Get(row.target.c_str())
            : method == "POST"
                ? client.Post(row.target.c_str(), row.body, "application/x-www-form-urlencoded")
                : client.Put(row.target.c_str(), row.body, "text/plain");
        ASSERT_TRUE(res) << row.target;
        EXPECT_EQ(res->status, row.status) << row.method << ' ' << row.target;
        EXPECT_EQ(res->body, row.answer) << row.method << ' ' << row.target;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
}

}  // namespace
