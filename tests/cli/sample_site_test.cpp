// The demo's sample site, over HTTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "cli.h"
#include "sample_search_site.h"

namespace {

// Each row holds a request and the whole answer it must get. The result pages are compared with
// what resultPage itself builds, so this checks the routing and the reading of the query, not the
// page's markup.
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
    // In a query %22 is a double quote and + a space; start=11 asks for page 1 of the results, and
    // no start gives page 0. A form value comes back with its markup escaped, and a form without
    // terms is still answered with 200.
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
        // A method other than GET and POST goes out as PUT, so a row for another one needs a
        // branch of its own.
        const auto res =
            method == "GET" ? client.Get(row.target.c_str())
            : method == "POST"
                ? client.Post(row.target.c_str(), row.body, "application/x-www-form-urlencoded")
                : client.Put(row.target.c_str(), row.body, "text/plain");
        // A failed request has no response to look into, so the test must stop before res is
        // dereferenced.
        ASSERT_TRUE(res) << row.target;
        EXPECT_EQ(res->status, row.status) << row.method << ' ' << row.target;
        EXPECT_EQ(res->body, row.answer) << row.method << ' ' << row.target;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
}

// A raw connection to the site, for requests no HTTP client sends.
class Raw {
  public:
    // A failed connect does not throw; connected() reports it. The receive limit set below applies
    // to each recv, not to the connection as a whole.
    explicit Raw(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // A site that never answers fails the test instead of holding it.
        timeval limit{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Raw() { ::close(fd_); }
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a connection the site has closed into an error return; without
    // it SIGPIPE would end the test program.
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything until the site closes the connection.
    std::string readAll() {
        std::string all;
        char buffer[4096];
        // recv gives 0 when the site closes and -1 on an error or after the time limit. Both end
        // the loop, so a silent site yields a short or empty text that the caller's checks reject.
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, n);
        return all;
    }
    // What has arrived up to the end of a head.
    std::string readHead() {
        std::string head;
        // One byte at a time, so that nothing after the blank line is taken from the socket and a
        // later readAll() starts at the next response.
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd_, &c, 1, 0) == 1) head += c;
        return head;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST(SampleSearchSite, AnswersRequestsInPiecesWhileAnotherConnectionWaitsAndRefusesBrokenOnes) {
    zelkit::cli::SampleSearchSite site;
    // A connection that sends nothing (a browser's spare connection) holds up no other.
    Raw idle(site.port());
    ASSERT_TRUE(idle.connected());

    // A request that arrives in pieces, and a body sent only once the site says to go on.
    Raw post(site.port());
    post.send("POST /register HTTP/1.1\r\nHost: x\r\nContent-Length: 17\r\n");
    post.send("Expect: 100-continue\r\n\r\n");
    EXPECT_EQ(post.readHead(), "HTTP/1.1 100 Continue\r\n\r\n");
    post.send("user=Bo&te");
    post.send("rms=yes");
    const std::string answer = post.readAll();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_NE(answer.find("Welcome, <b>Bo</b>!"), std::string::npos) << answer;

    struct Row {
        std::string request, statusLine;
    };
    const Row rows[] = {
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /search HTTP/1.1\r\nContent-Length: many\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        // Refused before the body is sent (without the Expect header the site would first wait
        // for a body that does not come).
        {"POST /register HTTP/1.1\r\nContent-Length: 99999999\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"HEAD /search HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
    };
    for (const Row& row : rows) {
        Raw raw(site.port());
        raw.send(row.request);
        const std::string got = raw.readAll();
        EXPECT_EQ(got.substr(0, got.find("\r\n")), row.statusLine) << row.request;
    }
    EXPECT_EQ(site.requests(), 1 + int(std::size(rows)));
}

}  // namespace
