#include "sample_site_server.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace zelkit::cli {

namespace {

constexpr size_t kMostBytes = size_t(1) << 20;  // the longest request body the site reads

void answer(httplib::Response& response, int status, const QByteArray& body) {
    response.status = status;
    response.set_content(body.toStdString(), "text/html; charset=utf-8");
}

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class Server final : public SampleSiteServer {
  public:
    explicit Server(const SampleSiteRoutes& routes) : routes_(routes) {
        httplib::Server& s = server_;
        // One request a connection, as a small site that closes after each answer; no request
        // of the demo comes near a megabyte.
        s.set_keep_alive_max_count(1);
        s.set_payload_max_length(kMostBytes);
        // A body announced too large is refused before the client sends it, where it asks first.
        s.set_expect_100_continue_handler(
            [](const httplib::Request& rq, httplib::Response& response) {
                const std::string length = rq.get_header_value("Content-Length");
                if (isNumber(length) && (length.size() > 7 || std::stoul(length) > kMostBytes)) {
                    response.status = 413;
                    return 413;
                }
                return 100;
            });
        // Only GET, and POST to /register, are answered; a length that is no number is refused
        // (cpp-httplib would read it as 0).
        s.set_pre_routing_handler([](const httplib::Request& rq, httplib::Response& response) {
            if (rq.has_header("Content-Length")) {
                if (!isNumber(rq.get_header_value("Content-Length"))) {
                    answer(response, 400, {});
                    return httplib::Server::HandlerResponse::Handled;
                }
            }
            if (rq.method == "GET" || (rq.method == "POST" && rq.path == "/register"))
                return httplib::Server::HandlerResponse::Unhandled;
            answer(response, 405, {});
            return httplib::Server::HandlerResponse::Handled;
        });
        s.Get("/search", [this](const httplib::Request& rq, httplib::Response& response) {
            // The query's values arrive decoded, '+' as a space.
            answer(response, 200,
                   routes_.search(QString::fromStdString(rq.get_param_value("q")),
                                  QString::fromStdString(rq.get_param_value("start"))));
        });
        s.Get("/signup.html", [this](const httplib::Request&, httplib::Response& response) {
            answer(response, 200, routes_.signup());
        });
        s.Post("/register", [this](const httplib::Request& rq, httplib::Response& response) {
            answer(response, 200, routes_.welcome(rq.body));
        });
        s.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.status == 404) answer(response, 404, "<h1>404 Not Found</h1>");
        });
        s.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
    }

    bool start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Binding already listens, so nothing sent meanwhile is lost; stop() reaches the loop
        // only once it runs.
        while (!server_.is_running()) std::this_thread::yield();
        return true;
    }

    ~Server() override {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const override { return port_; }
    int requests() const override { return requests_; }

  private:
    const SampleSiteRoutes routes_;
    httplib::Server server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace

}  // namespace zelkit::cli

extern "C" __attribute__((visibility("default"))) zelkit::cli::SampleSiteServer*
zelkit_start_sample_site(const zelkit::cli::SampleSiteRoutes& routes, QString* error) {
    auto server = std::make_unique<zelkit::cli::Server>(routes);
    if (server->start()) return server.release();
    if (error) *error = QStringLiteral("cannot listen on 127.0.0.1");
    return nullptr;
}
