#include "support/test_site.h"

#include <QFile>
#include <QUrl>

#include "support/temp_dir.h"

namespace zktest {

Fields parseUrlEncoded(const std::string& s) {
    Fields out;
    size_t pos = 0;
    while (pos <= s.size() && !s.empty()) {
        size_t amp = s.find('&', pos);
        if (amp == std::string::npos) amp = s.size();
        const std::string pair = s.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        auto decode = [](std::string v) {
            for (char& c : v)
                if (c == '+') c = ' ';
            return httplib::detail::decode_url(v, false);
        };
        if (!pair.empty())
            out.emplace_back(decode(pair.substr(0, eq)),
                             eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        pos = amp + 1;
        if (amp == s.size()) break;
    }
    return out;
}

TestSite::TestSite() {
    for (const char* name : {"form.html", "links.html", "popup.html", "frames.html", "target.html",
                             "frame-inner.html", "serial.html"}) {
        QFile f(fixture(QStringLiteral("browser/") + name));
        f.open(QIODevice::ReadOnly);
        const std::string body = f.readAll().toStdString();
        server_.Get(std::string("/") + name,
                    [this, body](const httplib::Request& req, httplib::Response& res) {
                        {
                            std::lock_guard<std::mutex> lock(mutex_);
                            agents_.push_back(req.path + " " + req.get_header_value("User-Agent"));
                        }
                        res.set_content(body, "text/html");
                    });
    }
    auto submit = [this](const httplib::Request& req, httplib::Response& res) {
        Submission s;
        s.method = req.method;
        s.contentType = req.get_header_value("Content-Type");
        if (req.method == "GET") {
            const size_t q = req.target.find('?');
            if (q != std::string::npos) s.fields = parseUrlEncoded(req.target.substr(q + 1));
        } else if (s.contentType.rfind("multipart/form-data", 0) == 0) {
            for (const auto& [name, file] : req.files) s.fields.emplace_back(name, file.content);
        } else {
            s.fields = parseUrlEncoded(req.body);
        }
        std::string list;
        for (const auto& [n, v] : s.fields) list += "<li>" + n + "=" + v + "</li>";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            submissions_.push_back(s);
        }
        res.set_content("<html><head><title>Received</title></head><body><p id=\"m\">" +
                            req.method + "</p><ul>" + list + "</ul></body></html>",
                        "text/html");
    };
    server_.Get("/submit", submit);
    server_.Post("/submit", submit);
    server_.Get("/echo-headers", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body><p id=\"ua\">" + req.get_header_value("User-Agent") +
                            "</p><p id=\"x\">" + req.get_header_value("X-Test") +
                            "</p><p id=\"c\">" + req.get_header_value("Cookie") +
                            "</p></body></html>",
                        "text/html");
    });
    server_.Get("/redirect-to-form", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/form.html");
    });
    server_.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=s123; Path=/");
        res.set_redirect("/echo-headers");
    });
    server_.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><p>caf\xe9 cr\xe8me</p></body></html>", "text/html");
    });
    server_.Get("/latin1-form", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body><form action=\"/submit\" method=\"post\"><input name=\"w\" "
            "value=\"caf\xe9\"><input name=\"t\"><input type=\"submit\" name=\"s\" "
            "value=\"Go\"></form></body></html>",
            "text/html");
    });
    server_.Get("/meta-charset", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><meta charset=\"windows-1252\"></head><body><p>na\xefve</p>"
            "</body></html>",
            "text/html");
    });
    server_.Get("/header-charset", [](const httplib::Request&, httplib::Response& res) {
        // Declared as Latin-1 by the header, though the bytes would also be valid UTF-8.
        res.set_content("<html><body><p>\xc3\xa9</p></body></html>",
                        "text/html; charset=iso-8859-1");
    });
    server_.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
        // The byte-order mark outranks the header's charset.
        res.set_content("\xef\xbb\xbf<html><body><p>\xc3\xa0 la carte</p></body></html>",
                        "text/html; charset=iso-8859-1");
    });
    server_.Get("/confirm.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body><p id=\"r\">waiting</p><script>document.getElementById('r')"
            ".textContent = confirm('Go on?') ? 'confirmed' : "
            "'refused';</script></body></html>",
            "text/html");
    });
    server_.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><p>\xc3\xa9t\xc3\xa9</p></body></html>", "text/html");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        // Answers only after a long while (or when the site stops), to trip time limits.
        stopping_.wait(std::chrono::seconds(3));
        res.set_content("<html><body>late</body></html>", "text/html");
    });
    server_.Get("/stalled-image.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><p>Text is here</p><img src=\"/slow\"></body></html>",
                        "text/html");
    });
    server_.Get("/markup", [](const httplib::Request& req, httplib::Response& res) {
        // The page is the "html" parameter: markup a test writes out, as bytes.
        res.set_content(req.get_param_value("html"), "text/html; charset=utf-8");
    });
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><h1>No such page here</h1></body></html>", "text/html");
    });
}

TestSite::~TestSite() {
    stopping_.open();
}

QString TestSite::markupUrl(const QByteArray& html) const {
    return url("/markup?html=" + QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

std::vector<Submission> TestSite::submissions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return submissions_;
}

void TestSite::clearSubmissions() {
    std::lock_guard<std::mutex> lock(mutex_);
    submissions_.clear();
    agents_.clear();
}

std::vector<std::string> TestSite::agents() {
    std::lock_guard<std::mutex> lock(mutex_);
    return agents_;
}

}  // namespace zktest
