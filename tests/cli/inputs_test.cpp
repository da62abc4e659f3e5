// Every command that reads a file reads it alike from a regular file, a pipe (`<(...)`), a FIFO
// and standard input ("-"); a name that can only be written refuses "-".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "cli_support.h"
#include "support/clock_scope.h"
#include "support/ftp_server.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

// How the command gets its file.
enum class Source { File, Pipe, Fifo, StandardInput };

const char* nameOf(Source s) {
    switch (s) {
        case Source::File:
            return "a file";
        case Source::Pipe:
            return "a pipe";
        case Source::Fifo:
            return "a FIFO";
        case Source::StandardInput:
            return "-";
    }
    return "?";
}

// Feeds `bytes` to the command from a writer thread, as a shell's `<(...)` or a FIFO's writer
// does; the thread ends once the bytes are taken, or once the command is done with the file.
class Feeder {
  public:
    Feeder(Source source, const std::string& bytes, zktest::TempDir& dir) : source_(source) {
        if (source == Source::Pipe) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) return;
            readEnd_ = fds[0];
            path_ = QStringLiteral("/dev/fd/%1").arg(fds[0]);
            writer_ = std::thread([fd = fds[1], bytes] {
                writeAll(fd, bytes);
                ::close(fd);
            });
        } else if (source == Source::Fifo) {
            path_ = dir.file("fifo");
            QFile::remove(path_);
            if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0) return;
            writer_ = std::thread([path = QFile::encodeName(path_), bytes] {
                const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
                if (fd < 0) return;
                writeAll(fd, bytes);
                ::close(fd);
            });
        }
    }
    ~Feeder() {
        // A command that stopped reading (or never opened the file) lets the writer go: a
        // reader that comes and goes releases a writer waiting to open, whose writes then fail.
        if (readEnd_ >= 0) ::close(readEnd_);
        if (source_ == Source::Fifo) {
            const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        if (writer_.joinable()) writer_.join();
    }
    // Runs the command. A command that opens a FIFO a second time, after its writer is gone,
    // would wait for ever: past a generous deadline it is given an end of file, and fails.
    zktest::CliRun run(const QStringList& args, const std::string& input) {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread watchdog;
        if (source_ == Source::Fifo) {
            watchdog = std::thread([&] {
                std::unique_lock lock(m);
                while (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                    const int fd =
                        ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
            });
        }
        zktest::CliRun r = zktest::runCli(args, input);
        {
            const std::lock_guard lock(m);
            done = true;
        }
        cv.notify_all();
        if (watchdog.joinable()) watchdog.join();
        return r;
    }
    const QString& path() const { return path_; }

  private:
    static void writeAll(int fd, const std::string& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    Source source_;
    QString path_;
    int readEnd_ = -1;
    std::thread writer_;
};

// One command line with a file argument, and the bytes its file holds.
struct Row {
    QStringList before, after;  // the arguments around the file's
    std::string bytes;
    // What the command left behind (an uploaded file), compared as its output is.
    std::function<std::string()> left = [] { return std::string(); };
};

// Runs the row with a regular file, then with a pipe, a FIFO and "-": each gives the same
// output, exit code and leavings.
void expectAlike(const Row& row, zktest::TempDir& dir) {
    const std::string command = row.before.join(' ').toStdString();
    const QString file = dir.write("input", QByteArray::fromStdString(row.bytes));
    const auto expected = zktest::runCli(row.before + QStringList{file} + row.after);
    ASSERT_EQ(expected.code, 0) << command << ": " << expected.err;
    ASSERT_FALSE(expected.out.empty()) << command;
    const std::string expectedLeft = row.left();
    for (const Source source : {Source::Pipe, Source::Fifo, Source::StandardInput}) {
        zktest::CliRun r;
        {
            Feeder feeder(source, row.bytes, dir);
            const QString argument =
                source == Source::StandardInput ? QStringLiteral("-") : feeder.path();
            r = feeder.run(row.before + QStringList{argument} + row.after,
                           source == Source::StandardInput ? row.bytes : std::string());
        }
        const std::string what = command + " from " + nameOf(source);
        EXPECT_EQ(r.code, 0) << what << ": " << r.err;
        EXPECT_EQ(r.out.size(), expected.out.size()) << what;
        EXPECT_TRUE(r.out == expected.out) << what;
        EXPECT_TRUE(row.left() == expectedLeft) << what;
    }
}

TEST(InputKinds, EveryCommandReadsPipesFifosAndStandardInputWhole) {
    ::signal(SIGPIPE, SIG_IGN);  // a command that stops reading a pipe early
    zktest::TempDir dir;
    const QString forms = dir.path() + "/forms";
    QDir().mkpath(forms);
    // More than a pipe holds at once, so a reader that stops at the first empty moment loses
    // lines.
    std::string manyLines;
    for (int i = 0; i < 20'000; ++i) manyLines += "line " + std::to_string(i) + "\n";
    std::string manyItems;
    for (int i = 0; i < 20'000; ++i) manyItems += "item" + std::to_string(i % 15'000) + "\r\n";
    const std::string page =
        "<html><ol class=r><li>one</li><li>two</li></ol>" + std::string(100'000, ' ') + "</html>";
    const std::vector<Row> rows = {
        {{"extract", "--area-start", "<ol class=r>", "--area-end", "</ol>", "--rule-start", "<li>",
          "--rule-end", "</li>"},
         {},
         page},
        {{"settings", "get"}, {"b"}, "///A///1\r\n///B///2\r\n"},
        {{"settings", "list"}, {}, "///A///1\r\n///B///2\r\n"},
        {{"ini", "get"}, {"b"}, "[s]\r\na=1\r\nb=2\r\n"},
        {{"ini", "section"}, {"[s]", "[t]"}, "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
        {{"tag", "read"}, {"name"}, "<x><name>value</name></x>"},
        {{"spin"}, {}, "{Hello|Hello} world\r\n"},
        {{"spin-edit", "group"}, {}, "red\r\ngreen\r\nblue\r\n"},
        {{"list", "dedupe"}, {}, manyItems},
        {{"list", "dedupe"}, {"--lines"}, manyLines},
        {{"list", "dedupe"}, {"--json"}, manyItems},
        {{"results", "sort"}, {}, manyItems},
        {{"results", "sort"}, {"--lines"}, manyLines},
        {{"results", "merge"}, {}, manyLines},
        // The events name the script's lines, not its file.
        {{"batch"}, {"--forms", forms}, "msg;one\r\nmsg;two\r\n"},
    };
    for (const Row& row : rows) expectAlike(row, dir);
}

TEST(InputKinds, HarvestsAndUploadsReadPipesFifosAndStandardInputWhole) {
    ::signal(SIGPIPE, SIG_IGN);
    zktest::ManualClockScope noWaiting;
    zktest::LoopbackServer site;
    site.server.Get("/s", [](const httplib::Request& rq, httplib::Response& res) {
        res.set_content("<html><body><p>Results</p><p>" + std::string(120, '.') +
                            "</p><ol><li>About " + rq.get_param_value("q") +
                            "!</li></ol></body></html>",
                        "text/html; charset=utf-8");
    });
    zktest::TempDir dir;
    const std::string engine =
        "///BASICURL///" + site.url("/s?q=#KEYWORD#").toStdString() +
        "\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n"
        "///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n";
    const QString engineFile = dir.write("search.engine", QByteArray::fromStdString(engine));
    // A result page has at least 100 characters.
    const std::string dots = "<p>" + std::string(120, '.') + "</p>";
    const QString pageFile =
        dir.write("page.html", QByteArray::fromStdString("<html><p>Results</p>" + dots +
                                                         "<ol><li>Saved page!</li></ol></html>"));
    std::string topics;
    for (int i = 0; i < 5; ++i) topics += "topic" + std::to_string(i) + "\n";

    zktest::FtpServer ftp;
    ASSERT_TRUE(ftp.running());
    const QString password = dir.write("password", zktest::FtpServer::kPassword);
    QFile::setPermissions(password, QFile::ReadOwner | QFile::WriteOwner);
    std::string upload;
    for (int i = 0; i < 30'000; ++i) upload += "upload line " + std::to_string(i) + "\n";

    const std::vector<Row> rows = {
        {{"harvest", "--engine"}, {"--page-file", pageFile}, engine},
        {{"harvest", "--engine", engineFile, "--page-file"},
         {},
         "<html><p>Results</p>" + dots + "<ol><li>Piped page!</li></ol></html>"},
        {{"harvest", "--engine", engineFile, "--topics"}, {}, topics},
        {{"ftp", "put", "--host", "127.0.0.1", "--port", QString::number(ftp.port()), "--user",
          zktest::FtpServer::kUser, "--password-file", password, "--remote", "/up.bin", "--local"},
         {},
         upload,
         [&] {
             const QByteArray up = ftp.root().read("up.bin");
             QFile::remove(ftp.root().file("up.bin"));
             return up.toStdString();
         }},
    };
    for (const Row& row : rows) expectAlike(row, dir);
}

TEST(InputKinds, AFileThatIsWrittenRefusesTheStreamName) {
    zktest::TempDir dir;
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkpath("folder");
    dir.write("folder/a.txt", "a");
    const std::vector<QStringList> rows = {
        {"settings", "set", "-", "name", "value"},
        {"pack", "folder", "-"},
        {"unpack", "data", "-"},
        {"xcopy", "folder", "-"},
    };
    for (const QStringList& args : rows) {
        const auto r = zktest::runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_NE(r.err.find("- cannot be"), std::string::npos)
            << args.join(' ').toStdString() << ": " << r.err;
    }
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"folder"})
        << "nothing named - was written";
    ASSERT_TRUE(QDir::setCurrent(cwd));
}

}  // namespace
