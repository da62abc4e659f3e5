// A small web site on 127.0.0.1 for the example programs, so each runs as it stands: it serves
// the files of one folder and answers the sign-up form of examples/batch/signup.html.
#pragma once

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class LocalSite {
  public:
    explicit LocalSite(std::string folder) : folder_(std::move(folder)) {
        server_.Get(R"(/([\w.-]+))", [this](const httplib::Request& rq, httplib::Response& rs) {
            std::ifstream in(folder_ + "/" + rq.matches[1].str(), std::ios::binary);
            if (!in) {
                rs.status = 404;
                return;
            }
            std::ostringstream body;
            body << in.rdbuf();
            rs.set_content(body.str(), "text/html; charset=utf-8");
        });
        // The sign-up answer: a welcome for a user who accepted the rules.
        server_.Post("/register", [](const httplib::Request& rq, httplib::Response& rs) {
            const bool accepted = rq.get_param_value("terms") == "yes";
            const std::string user = rq.get_param_value("user");
            rs.set_content("<html><body><p>" +
                               (accepted ? "Welcome, <b>" + user + "</b>!" : "Sorry, <b>no</b>.") +
                               "</p></body></html>",
                           "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalSite() {
        server_.stop();
        thread_.join();
    }

    // The site's address, "http://127.0.0.1:PORT".
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    std::string folder_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};
