// Every command that reads a file reads it alike from a regular file, a pipe (`<(...)`), a FIFO
// and standard input ("-"); a name that can only be written refuses "-".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "cli_support.h"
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

    struct Row {
        QStringList before, after;  // the arguments around the file's
        std::string bytes;          // what the file holds
    };
    const std::vector<Row> rows = {
        {{"extract", "--area-start", "<ol class=r>", "--area-end", "</ol>", "--rule-start", "<li>",
          "--rule-end", "</li>"},
         {},
         page},
        {{"settings", "get"}, {"b"}, "///a///1\r\n///b///2\r\n"},
        {{"settings", "list"}, {}, "///a///1\r\n///b///2\r\n"},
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
        {{"batch"}, {"--forms", forms}, "msg;one\r\nmsg;two\r\n"},
    };
    for (const Row& row : rows) {
        const std::string command = row.before.join(' ').toStdString();
        // The answer from a regular file is the one every other kind must give.
        const QString file = dir.write("input", QByteArray::fromStdString(row.bytes));
        const auto expected = zktest::runCli(row.before + QStringList{file} + row.after);
        ASSERT_EQ(expected.code, 0) << command << ": " << expected.err;
        ASSERT_FALSE(expected.out.empty()) << command;
        for (const Source source : {Source::Pipe, Source::Fifo, Source::StandardInput}) {
            zktest::CliRun r;
            {
                Feeder feeder(source, row.bytes, dir);
                const QString argument =
                    source == Source::StandardInput ? QStringLiteral("-") : feeder.path();
                r = feeder.run(row.before + QStringList{argument} + row.after,
                               source == Source::StandardInput ? row.bytes : std::string());
            }
            EXPECT_EQ(r.code, 0) << command << " from " << nameOf(source) << ": " << r.err;
            if (row.before.first() == "batch") {
                // Each event names the script's address-less line only; the file's name is
                // not in it, so the lines are the same.
                EXPECT_EQ(r.out, expected.out) << command << " from " << nameOf(source);
            } else {
                EXPECT_EQ(r.out.size(), expected.out.size())
                    << command << " from " << nameOf(source);
                EXPECT_TRUE(r.out == expected.out) << command << " from " << nameOf(source);
            }
        }
    }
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
