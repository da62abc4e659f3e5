// `fetch` writes the page's text as it arrives: to standard output on a regular file and on a
// pipe, and to --out, the bytes are those of the page's text in the file code page, and a
// failure writes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <sstream>
#include <thread>

#include <zelkit/net/zhttp.h>
#include <zelkit/platform/codepage_p.h>
#include "cli.h"
#include "cli_support.h"
#include "io.h"
#include "support/limit_site.h"
#include "support/long_page.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

struct Outcome {
    int code;
    QByteArray out;
    std::string err;
};

// The tool's run with its standard output on a descriptor, as the shell gives it.
Outcome runOn(int fd, const QStringList& args) {
    std::istringstream in;
    std::ostringstream err;
    int code = 0;
    {
        zelkit::cli::DescriptorOutput out(fd);
        zelkit::cli::Io io{in, out, err};
        code = zelkit::cli::run(args, io);
    }
    return {code, {}, err.str()};
}

// Standard output redirected to a file that already holds a line.
Outcome toFile(const zktest::TempDir& dir, const QStringList& args) {
    const QString path = dir.write("stdout", "kept\n");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    Outcome r = runOn(fd, args);
    ::close(fd);
    r.out = dir.read("stdout");
    EXPECT_TRUE(r.out.startsWith("kept\n"));
    r.out = r.out.mid(5);
    return r;
}

Outcome toPipe(const QStringList& args) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    QByteArray got;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    });
    Outcome r = runOn(fds[1], args);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    r.out = got;
    return r;
}

TEST(CliFetchOutput, TheBytesAreThoseOfThePagesTextOnAFileAPipeAndOut) {
    const QByteArray big = zktest::longPage("caf\xC3\xA9 \xE2\x82\xAC text\n", 300000);
    struct Page {
        const char* path;
        const char* type;
        QByteArray body;
    };
    const Page pages[] = {
        {"/labelled", "text/html; charset=utf-8", big},
        {"/unlabelled", "text/plain", big},
        {"/unlabelled-late", "text/plain", big + "\x93hi\x94"},
        {"/latin", "text/html; charset=iso-8859-1", "\x93hi\x94 caf\xE9"},
    };
    zktest::LoopbackServer site;
    for (const Page& p : pages) {
        site.server.Get(p.path, [&p](const httplib::Request&, httplib::Response& res) {
            res.set_content(p.body.toStdString(), p.type);
        });
    }
    zktest::TempDir dir;
    for (const Page& p : pages) {
        zelkit::zHTTP http;
        http.GetHTML(site.url(p.path), {}, {}, {}, {}, {}, {});
        const QByteArray expected =
            zelkit::platform::encodeForFile(http.RetrievedHTML().toString());
        const QStringList args{"fetch", site.url(p.path)};
        const Outcome file = toFile(dir, args);
        EXPECT_EQ(file.code, 0) << file.err;
        EXPECT_TRUE(file.out == expected) << p.path << ": " << file.out.size() << " bytes";
        const Outcome piped = toPipe(args);
        EXPECT_EQ(piped.code, 0) << piped.err;
        EXPECT_TRUE(piped.out == expected) << p.path << ": " << piped.out.size() << " bytes";
        const auto out = runCli(args + QStringList{"--out", dir.file("page")});
        EXPECT_EQ(out.code, 0) << out.err;
        EXPECT_TRUE(dir.read("page") == expected) << p.path;
        EXPECT_TRUE(runCli(args).out == expected.toStdString()) << p.path;
    }
}

TEST(CliFetchOutput, AFailureWritesNothingAndSaysWhy) {
    zktest::LoopbackServer site;
    zktest::serveEndless(site, "/endless");
    site.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/html");
    });
    site.server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a page", "text/html");
    });
    const zktest::LimitsScope limits(zktest::smallLimits());
    zktest::TempDir dir;
    struct Row {
        QString path;
        std::string err;
    };
    const Row rows[] = {
        {"/missing", "zelkit: " + site.url("/missing").toStdString() + ": HTTP status 404\n"},
        {"/endless",
         "zelkit: 127.0.0.1:" + std::to_string(site.port()) +
             ": curl error 63: Maximum file size exceeded: the body is larger than the limit of "
             "1048576 bytes\n"},
    };
    for (const Row& row : rows) {
        const QStringList args{"fetch", site.url(row.path)};
        for (const Outcome& r : {toFile(dir, args), toPipe(args)}) {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, row.err);
        }
        const QString old = dir.write("old", "old page");
        const auto out = runCli(args + QStringList{"--out", old});
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(out.err, row.err);
        EXPECT_EQ(dir.read("old"), "old page");
    }
    // Standard output that takes nothing.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const Outcome r = runOn(full, {"fetch", site.url("/page")});
    ::close(full);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "zelkit fetch: standard output: No space left on device\n");
}

}  // namespace
