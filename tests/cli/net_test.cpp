/*
 * Runs the fetch, get, download and ftp commands against HTTP and FTP servers on the loopback
 * address, and compares exit codes, both output streams and the files left on either side. Most
 * tests go through runCli; one drives a TransferSet directly, and the interruption test starts the
 * built program, since it has to send it a signal. Limits and environment variables are set by
 * scope objects, which must be alive while the command runs. Exit code 1 stands for a transfer
 * that failed and 2 for a command line or password file that was refused.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <zelkit/engines/lite_transfer_p.h>
#include "cli_support.h"
#include "support/env_scope.h"
#include "support/ftp_server.h"
#include "support/gate.h"
#include "support/limit_site.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using zktest::EnvScope;
using zktest::runCli;

namespace {

// An HTTP server that answers GET requests and keeps what the last one outside /big asked for.
// httplib tries handlers in the order they were added, so /big has to come before the catch-all
// pattern, which would otherwise answer it too.
struct FetchServer {
    // 1,048,575 letters, then a character of four UTF-8 bytes and a "z", 1,048,580 bytes in all.
    // In UTF-16 that character is two units, lying on either side of the 1,048,576 mark, so a
    // slice cut at that length would split it.
    static std::string bigPage() { return std::string((1 << 20) - 1, 'a') + "\xF0\x9F\x98\x80z"; }
    FetchServer() {
        http.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigPage(), "text/plain; charset=utf-8");
        });
        // The target is kept as it stood in the request line, so a request made through a proxy
        // shows its whole URL here, not just the path.
        http.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            target = req.target;
            agent = req.get_header_value("User-Agent");
            contentOpt = req.get_header_value("Content-Opt");
            res.set_content("<p>hello " + req.path + "</p>", "text/html");
        });
    }
    // Handlers run on the server's threads, so their writes to the strings take turns. The tests
    // read the strings after runCli has returned, when the request has been answered.
    std::mutex mutex;
    std::string target, agent, contentOpt;
    // Declared last and so destroyed first: its handler uses the mutex and the strings above,
    // which must outlive it.
    zktest::LoopbackServer http;
};

// Checks both ways out for a page: without --out the body alone goes to standard output, with
// nothing added; with --out it goes to the file and standard output stays empty.
TEST(CliFetch, PrintsThePageOrWritesItToAFile) {
    FetchServer s;
    const auto r =
        runCli({"fetch", s.http.url("/x"), "--user-agent", "Cli/1", "--content-opt", "keep"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "<p>hello /x</p>");
    EXPECT_EQ(s.agent, "Cli/1");
    EXPECT_EQ(s.contentOpt, "keep");

    zktest::TempDir dir;
    const auto w = runCli({"fetch", s.http.url("/y"), "--out", dir.file("page.html")});
    EXPECT_EQ(w.code, 0) << w.err;
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(dir.read("page.html"), "<p>hello /y</p>");

    // A large page goes out in slices; a character made of two UTF-16 units is never split.
    const std::string big = FetchServer::bigPage();
    const auto b = runCli({"fetch", s.http.url("/big")});
    EXPECT_EQ(b.code, 0);
    // Compared with EXPECT_TRUE so that a failure prints the size and not two pages of a megabyte
    // each.
    EXPECT_TRUE(b.out == big) << "page differs, " << b.out.size() << " bytes";
    EXPECT_EQ(runCli({"fetch", s.http.url("/big"), "--out", dir.file("big.txt")}).code, 0);
    EXPECT_TRUE(dir.read("big.txt").toStdString() == big);
}

TEST(CliFetch, ProxyAndFailures) {
    FetchServer origin, proxy;
    // Names under .invalid never resolve, so this fetch can succeed only if the proxy is handed
    // the whole URL and the name is not looked up here.
    const auto p = runCli({"fetch", "http://example.invalid/far", "--proxy",
                           QString("127.0.0.1:%1").arg(proxy.http.port())});
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(proxy.target, "http://example.invalid/far") << "the request went to the proxy";

    // With nothing listening on the port, curl reports error 7. The message names the host and
    // port and goes to standard error alone, so output piped elsewhere stays empty.
    const int refused = zktest::closedPort();
    const auto e = runCli({"fetch", QString("http://127.0.0.1:%1/").arg(refused)});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, QString("zelkit: 127.0.0.1:%1: curl error 7: Couldn't connect to server\n")
                         .arg(refused)
                         .toStdString());

    // A missing address and an unknown option are both usage errors, told apart by code 2 from the
    // failed transfer's 1.
    EXPECT_EQ(runCli({"fetch"}).code, 2);
    EXPECT_EQ(runCli({"fetch", "http://a/", "--bogus"}).code, 2);
}

// Gives each test its own FTP server, local folder and password file, so nothing stored or logged
// by one test is seen by another. A server that does not start fails SetUp, and the test body is
// then not run.
class CliFtp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        // The line end is deliberate: the logins that use this file succeed only if it is not
        // taken as part of the password.
        passwordFile = local.write("pw", QByteArray(zktest::FtpServer::kPassword) + "\n");
        // Owner-only access is required, as the command refuses a password file that others can
        // read or write.
        QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Builds a fresh list on each call, to which the tests append their own options. The password
    // is left out so that a test can give it by file or by environment variable.
    QStringList base(const QString& op) const {
        return {"ftp",    op,
                "--host", "127.0.0.1",
                "--port", QString::number(server.port()),
                "--user", zktest::FtpServer::kUser};
    }
    zktest::FtpServer server;
    zktest::TempDir local;
    QString passwordFile;
};

// The three steps depend on each other: the file uploaded first is the one downloaded and then
// deleted. The upload takes its password from the file, the other two from the environment.
TEST_F(CliFtp, PutGetDeleteShowEachStatusAndTheResult) {
    // The length is given because the bytes hold a NUL: without it the array would end after "b",
    // with 4 bytes instead of 6.
    const QString up = local.write("up.bin", QByteArray("a\r\nb\0c", 6));
    auto put = runCli(base("put") << "--remote"
                                  << "/up.bin"
                                  << "--local" << up << "--password-file" << passwordFile);
    EXPECT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.err,
              "zelkit ftp: Creating Session.. (25%)\nzelkit ftp: Creating FTP Session.. (50%)\n"
              "zelkit ftp: Connected! Uploading File..  (Binary Mode).. Please Wait. (75%)\n"
              "zelkit ftp: Upload Success, disconnecting. (100%)\n");
    EXPECT_EQ(put.out, "upload complete.\n");
    EXPECT_EQ(server.root().read("up.bin"), QByteArray("a\r\nb\0c", 6));
    // Stored under a temporary name beside it, renamed once whole.
    EXPECT_TRUE(server.logged("<- RNTO /up.bin")) << server.log().toStdString();
    EXPECT_TRUE(server.log().contains(QRegularExpression("<- STOR /up\\.bin\\.[a-z0-9]{6}\\.part")))
        << server.log().toStdString();
    // The listing holds the final name alone, so the temporary .part name is gone.
    EXPECT_EQ(QDir(server.root().path()).entryList(QDir::Files), QStringList{"up.bin"});

    const EnvScope env{{"ZELKIT_FTP_PASSWORD", zktest::FtpServer::kPassword}};
    // The local name already holds a file, so the download has to accept a target that exists.
    const QString back = local.write("back.bin", "old");
    auto get = runCli(base("get") << "--remote"
                                  << "/up.bin"
                                  << "--local" << back << "--ascii");
    EXPECT_EQ(get.code, 0) << get.err;
    // The first two status lines carry no percentage here, unlike those of an upload.
    EXPECT_EQ(get.err,
              "zelkit ftp: Creating Session..\nzelkit ftp: Creating FTP Session..\n"
              "zelkit ftp: Connected! Downloading File..  (Ascii Mode).. Please Wait. (75%)\n"
              "zelkit ftp: Download Success, disconnecting. (100%)\n");
    EXPECT_EQ(get.out, "download complete.\n");
    EXPECT_TRUE(server.logged("<- TYPE A"));

    auto del = runCli(base("delete") << "--remote"
                                     << "/up.bin");
    EXPECT_EQ(del.code, 0) << del.err;
    EXPECT_FALSE(QFileInfo::exists(server.root().file("up.bin")));
}

// An upload goes to a temporary name and is renamed once whole, so one cut short never leaves
// half a file under the remote name; a server that refuses renames fails it and keeps nothing;
// --no-temp-name stores under the name at once.
TEST(CliFtpPut, UploadsUnderATemporaryNameUnlessToldNotTo) {
    zktest::TempDir local;
    const QString up = local.write("up.bin", QByteArray(100000, 'u'));
    const EnvScope env{{"ZELKIT_FTP_PASSWORD", zktest::FtpServer::kPassword}};
    // One server setup with the options tried on it, and what must come of it.
    struct Row {
        const char* name;
        QString setup;  // Python run before the server starts (h: the handlers module)
        QStringList options;
        int code;
        // An empty pattern stands for a server that holds no file at all.
        const char* files;  // what the server holds afterwards (a pattern of the names)
        const char* err;    // a part of stderr
    };
    // RNFR is the first half of an FTP rename and comes after the data has been stored. Refusing
    // it lets the upload itself succeed and fails only the step that gives the file its final
    // name.
    const QString refuseRenames = QStringLiteral(
        "h.FTPHandler.ftp_RNFR = lambda self, path: self.respond('550 Renames are not allowed.')");
    const Row rows[] = {
        {"a plain server", {}, {}, 0, "up\\.bin", "Upload Success"},
        {"a server that refuses renames", refuseRenames, {}, 1, "", "refused to rename"},
        {"--no-temp-name on that server",
         refuseRenames,
         {"--no-temp-name"},
         0,
         "up\\.bin",
         "Upload Success"},
    };
    for (const Row& row : rows) {
        // Each row needs a new server, as its setup runs before the server starts; this also gives
        // it an empty folder.
        zktest::FtpServer server(row.setup);
        ASSERT_TRUE(server.running()) << row.name;
        const auto r =
            runCli(QStringList{"ftp", "put", "--host", "127.0.0.1", "--port",
                               QString::number(server.port()), "--user", zktest::FtpServer::kUser,
                               "--remote", "/up.bin", "--local", up} +
                   row.options);
        EXPECT_EQ(r.code, row.code) << row.name << "\n" << r.err;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << row.name << "\n" << r.err;
        // The names are joined by spaces and the pattern must match the whole text, so a leftover
        // beside the file, as in "up.bin up.bin.abc123.part", fails the row.
        const QString names = QDir(server.root().path()).entryList(QDir::Files).join(' ');
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^%1$").arg(row.files)).match(names).hasMatch())
            << row.name << ": " << names.toStdString();
        if (row.code == 0) {
            EXPECT_EQ(server.root().read("up.bin").size(), 100000) << row.name;
        }
    }
}

// "-" as the local name stands for standard input on put and standard output on get. The bytes
// include a line end and a NUL, so a text conversion or a cut at the NUL would show in either
// direction.
TEST_F(CliFtp, DashUploadsStandardInputAndDownloadsToStandardOutput) {
    const QByteArray bytes("x\r\ny\0z", 6);
    auto put = runCli(base("put") << "--remote"
                                  << "/piped.bin"
                                  << "--local"
                                  << "-"
                                  << "--password-file" << passwordFile,
                      bytes.toStdString());
    EXPECT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.out, "upload complete.\n");
    EXPECT_EQ(server.root().read("piped.bin"), bytes);

    auto get = runCli(base("get") << "--remote"
                                  << "/piped.bin"
                                  << "--local"
                                  << "-"
                                  << "--password-file" << passwordFile);
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, bytes.toStdString());  // the result text goes to stderr instead
    // The closing message still has to appear, but not among the file's bytes.
    EXPECT_NE(get.err.find("download complete.\n"), std::string::npos) << get.err;
}

TEST_F(CliFtp, WrongPasswordFailsAndThePasswordNeverComesFromTheCommandLine) {
    const EnvScope env{{"ZELKIT_FTP_PASSWORD", "wrong"}};
    auto r = runCli(base("delete") << "--remote"
                                   << "/x");
    EXPECT_EQ(r.code, 1);
    // The failure text is the command's result, so it is expected on standard output, as "upload
    // complete." is, while the exit code tells the two apart.
    EXPECT_EQ(r.out,
              "Unable to connect. Please check your username, password, FTP Address and Port. "
              "Alternativly the server may be down.\n");

    // A password among the arguments is refused as a usage error, and the message points to
    // --password-file instead.
    auto given = runCli(base("delete") << "--remote"
                                       << "/x"
                                       << "--password"
                                       << "secret");
    EXPECT_EQ(given.code, 2);
    EXPECT_NE(given.err.find("--password-file"), std::string::npos);
    EXPECT_EQ(runCli(base("get") << "--remote"
                                 << "/x")
                  .code,
              2)
        << "--local is required";
    // The host and user are missing here; in the next call the operation itself is unknown. Both
    // end with code 2.
    EXPECT_EQ(runCli({"ftp", "get", "--remote", "/x", "--local", "y"}).code, 2);
    EXPECT_EQ(runCli(base("rename") << "--remote"
                                    << "/x")
                  .code,
              2);
}

// One extra permission bit is enough for a refusal. The modes tried are 0640, 0604 and 0620, each
// set afresh from the owner's 0600, so no case carries over a bit from the one before.
TEST_F(CliFtp, APasswordFileOthersCanReadIsRefused) {
    for (const auto mode :
         {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteGroup}) {
        QFile::setPermissions(passwordFile,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | mode);
        const auto r = runCli(base("delete") << "--remote"
                                             << "/x"
                                             << "--password-file" << passwordFile);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("refusing the password file"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("chmod 600"), std::string::npos) << r.err;
    }
    // Looks at the log of all three runs together; a single login attempt in one of them would
    // show here.
    EXPECT_FALSE(server.log().contains("<- USER")) << "the server was never contacted";
}

// With --ftps a session that cannot be encrypted must fail with curl's error 64 and not go on in
// plain text. The log shows that not even the user name was sent.
TEST_F(CliFtp, FtpsIsRequiredWhenAsked) {
    const auto r = runCli(base("delete") << "--remote"
                                         << "/x"
                                         << "--password-file" << passwordFile << "--ftps");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(QString("zelkit: 127.0.0.1:%1: curl error 64: Requested SSL level failed")
                             .arg(server.port())
                             .toStdString()),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(server.log().contains("<- USER")) << "nothing was sent in the clear";
}

TEST(CliFtpLimits, ADownloadBeyondTheSizeLimitFailsWithItsCause) {
    zktest::FtpServer server(zktest::FtpServer::endlessFiles());
    ASSERT_TRUE(server.running());
    // The names have to exist on the server. The bytes that pass the limit come from the
    // endlessFiles setup, as these files themselves are empty.
    server.root().write("endless-10g.bin", "");
    server.root().write("endless.bin", "");
    const zktest::LimitsScope limits(zktest::smallLimits());
    zktest::TempDir local;
    const EnvScope env{{"ZELKIT_FTP_PASSWORD", zktest::FtpServer::kPassword}};
    // Both files must fail with the same message, which gives the limit of 1,048,576 bytes, or 1
    // MiB, and with nothing kept locally.
    for (const char* remote : {"/endless-10g.bin", "/endless.bin"}) {
        const auto r = runCli({"ftp", "get", "--host", "127.0.0.1", "--port",
                               QString::number(server.port()), "--user", zktest::FtpServer::kUser,
                               "--remote", remote, "--local", local.file("got.bin")});
        EXPECT_EQ(r.code, 1) << remote;
        EXPECT_NE(r.err.find(QString("zelkit: 127.0.0.1:%1: curl error 63: Maximum file size "
                                     "exceeded: the body is larger than the limit of 1048576 bytes")
                                 .arg(server.port())
                                 .toStdString()),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(QDir(local.path()).isEmpty()) << "no file and no .part file";
    }
}

// The three commands meet the same limit and must not pass off a cut body as a result: fetch and
// get print nothing to standard output, and download leaves its folder empty.
TEST(CliHttpLimits, PagesAndDownloadsBeyondTheSizeLimitFail) {
    zktest::LoopbackServer srv;
    zktest::serveEndless(srv, "/endless");
    const zktest::LimitsScope limits(zktest::smallLimits());
    const auto fetch = runCli({"fetch", srv.url("/endless")});
    EXPECT_EQ(fetch.code, 1);
    EXPECT_EQ(fetch.out, "");
    EXPECT_EQ(fetch.err, QString("zelkit: 127.0.0.1:%1: curl error 63: Maximum file size exceeded: "
                                 "the body is larger than the limit of 1048576 bytes\n")
                             .arg(srv.port())
                             .toStdString());
    const auto get = runCli({"get", srv.url("/endless")});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "");
    zktest::TempDir dir;
    const auto download = runCli({"download", srv.url("/endless"), dir.file("out.bin")});
    EXPECT_EQ(download.code, 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file and no .part file";
}

TEST(CliHttpLimits, ADownloadBelowTheMinimumRateIsGivenUp) {
    zktest::ServerClockScope clock;  // outlives the server, whose handler moves it
    zktest::LoopbackServer srv;
    zktest::serveTrickle(srv, "/trickle", clock.clock(), 2, 2000);  // 2 bytes a second
    zelkit::platform::TransferLimits l;
    // At 1024 bytes a second a window of 5,000 ms calls for 5,120 bytes, while 2 bytes a second
    // bring about 10, so the transfer is far below the minimum.
    l.minBytesPerSecond = 1024;
    l.rateWindowMs = 5'000;
    const zktest::LimitsScope limits(l);
    zktest::TempDir dir;
    const auto download = runCli({"download", srv.url("/trickle"), dir.file("out.bin")});
    EXPECT_EQ(download.code, 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file and no .part file";
}

// Drives the transfer class without the command line, to see the curl code, the message and the
// body of the result itself.
TEST(LiteTransferLimits, APageThatInflatesBeyondTheLimitFails) {
    zktest::LoopbackServer srv;
    zktest::serveInflating(srv, "/inflating", qsizetype(64) << 20);
    // The first page is 64 MiB and the second 10 GiB, both far beyond the 1 MiB limit. The cast
    // matters: 10 shifted left by 30 does not fit an int.
    zktest::serveAnnounced(srv, "/announced", size_t(10) << 30);
    const zktest::LimitsScope limits(zktest::smallLimits());
    for (const char* path : {"/inflating", "/announced"}) {
        zelkit::lite::TransferSet set;
        // Stays empty until the callback has run, so a transfer that never reports is told apart
        // from one that reports an error.
        std::optional<zelkit::lite::TransferResult> result;
        zelkit::lite::TransferRequest rq;
        rq.url = srv.url(path);
        set.start(rq, [&](const zelkit::lite::TransferResult& r) { result = r; });
        // Waits up to 30 seconds; if the time runs out, the assertion below fails the test.
        zktest::waitUntil([&] { return result.has_value(); }, 30'000);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->curlCode, 63) << path;
        EXPECT_EQ(result->error.toStdString(),
                  "Maximum file size exceeded: the body is larger than the limit of 1048576 bytes");
        // The part received before the limit was passed must not be handed on as if it were a
        // page.
        EXPECT_TRUE(result->body.isEmpty());
    }
}

// The zelkit program itself: interrupted in the middle of a download, it removes the download's
// temporary file and exits 128 + the signal's number.
TEST(CliInterrupt, ASignalRemovesTheTemporaryFileOfADownload) {
    const QString program = QCoreApplication::applicationDirPath() + "/../cli/zelkit";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the zelkit program first";
    zktest::Gate finished;  // outlives the server, whose handler waits at it
    zktest::LoopbackServer srv;
    srv.server.Get("/hang", [&](const httplib::Request& req, httplib::Response& res) {
        // httplib answers a request that has ranges with 206 and a part of the content. The
        // resumed download further down needs the full reply, and the handler gets the request as
        // const, hence the cast.
        const_cast<httplib::Request&>(req).ranges.clear();  // the whole file, with 200
        res.set_chunked_content_provider("application/octet-stream",
                                         [&](size_t, httplib::DataSink& sink) {
                                             // Five bytes give the program something to store,
                                             // then the gate keeps the download unfinished until
                                             // the signal comes. Returning false afterwards ends
                                             // the reply as a failed one.
                                             sink.write("first", 5);
                                             finished.wait(std::chrono::seconds(30));
                                             return false;
                                         });
    });
    for (const int sig : {SIGTERM, SIGINT}) {
        zktest::TempDir dir;
        QProcess zelkit;
        zelkit.start(program, {"download", srv.url("/hang"), dir.file("out.bin")});
        ASSERT_TRUE(zelkit.waitForStarted());
        // The signal must arrive after the temporary file has been made, or the empty folder
        // checked later would prove nothing.
        const auto partWritten = [&] {
            return QDir(dir.path()).entryList({"*.part"}, QDir::Files).size() == 1;
        };
        ASSERT_TRUE(zktest::waitForChange(dir.path(), partWritten, 20'000));
        ::kill(pid_t(zelkit.processId()), sig);
        ASSERT_TRUE(zelkit.waitForFinished(20'000));
        // The program has to catch the signal and exit by itself. Were it killed by the signal, Qt
        // would report a crash and the exit code would mean nothing.
        EXPECT_EQ(zelkit.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zelkit.exitCode(), 128 + sig);
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "the .part file was removed";
    }
    // Resuming from a server that sends the whole file again: the partial file stays as it was.
    zktest::TempDir dir;
    // Four bytes stand for an earlier partial download, which an interrupted --continue must not
    // lose.
    dir.write("out.bin", "0123");
    QProcess zelkit;
    zelkit.start(program, {"download", srv.url("/hang"), dir.file("out.bin"), "--continue"});
    ASSERT_TRUE(zelkit.waitForStarted());
    ASSERT_TRUE(zktest::waitForChange(
        dir.path(), [&] { return QDir(dir.path()).entryList({"*.part"}, QDir::Files).size() == 1; },
        20'000));
    ::kill(pid_t(zelkit.processId()), SIGINT);
    ASSERT_TRUE(zelkit.waitForFinished(20'000));
    EXPECT_EQ(zelkit.exitCode(), 128 + SIGINT);
    // The new data was going to a separate .part file; that one is gone and the earlier file
    // remains with its four bytes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});
    EXPECT_EQ(dir.read("out.bin"), "0123");
    // Lets the handlers end that are still holding replies for the interrupted downloads, instead
    // of leaving them to their 30 seconds.
    finished.open();
}

}  // namespace
