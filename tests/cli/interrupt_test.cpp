// The zelkit program interrupted in the middle of a batch: its temporary folders go with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

#include "support/gate.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

// Runs the built program six times, each of three argument rows with both signals. Each run gets
// its own TMPDIR, so whatever it leaves behind can be told from the leavings of other programs and
// other runs.
TEST(CliInterrupt, ASignalRemovesTheTemporaryFoldersOfABatch) {
    const QString program = QCoreApplication::applicationDirPath() + "/../cli/zelkit";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the zelkit program first";
    zktest::Gate finished;  // outlives the server, whose handler waits at it
    // Atomic because the server's handler threads count up while the test thread polls.
    std::atomic<int> requests{0};
    zktest::LoopbackServer srv;
    srv.server.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        // Holding the reply keeps the batch busy, so it cannot end by itself before the signal
        // arrives.
        finished.wait(std::chrono::seconds(60));
        res.set_content("<html></html>", "text/html");
    });
    // Two sites, so each share of two opens one.
    const QByteArray script = (srv.url("/hang?1") + "\r\n" + srv.url("/hang?2") + "\r\n").toUtf8();
    zktest::TempDir forms;
    const QString scriptFile = forms.write("hang.batch", script);
    struct Row {
        QStringList args;  // after "batch"
        bool scriptOnInput;
    };
    const std::vector<Row> rows = {
        {{"-", "--forms", forms.path()}, true},
        {{scriptFile, "--forms", forms.path(), "--shard", "0/2"}, false},
        {{"-", "--forms", forms.path(), "--shard", "1/2"}, true},
    };
    for (const Row& row : rows) {
        for (const int sig : {SIGTERM, SIGINT}) {
            const std::string what = row.args.join(' ').toStdString() + " " + strsignal(sig);
            zktest::TempDir tmp;
            QProcess zelkit;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TMPDIR", tmp.path());
            zelkit.setProcessEnvironment(env);
            // The counter runs on through all the runs, so each one waits for a request beyond its
            // own starting count.
            const int before = requests;
            zelkit.start(program, QStringList{"batch"} + row.args);
            ASSERT_TRUE(zelkit.waitForStarted());
            if (row.scriptOnInput) zelkit.write(script);
            // Gives the program end of input, which marks the end of a script read from "-".
            zelkit.closeWriteChannel();
            // The page is asked for once the script is read and the share made.
            ASSERT_TRUE(zktest::waitUntil([&] { return requests > before; })) << what;
            // Without this check the empty folder at the end would prove nothing, as no folder
            // might have been made.
            EXPECT_GE(QDir(tmp.path()).entryList({"zelkit-*"}, QDir::Dirs).size(), 1) << what;
            ::kill(pid_t(zelkit.processId()), sig);
            ASSERT_TRUE(zelkit.waitForFinished(20'000)) << what;
            // SIGTERM is 15 and SIGINT is 2, so the codes are 143 and 130.
            EXPECT_EQ(zelkit.exitCode(), 128 + sig) << what;
            EXPECT_TRUE(QDir(tmp.path()).isEmpty())
                << what << ": "
                << QDir(tmp.path()).entryList(QDir::AllEntries).join(' ').toStdString();
        }
    }
    // Releases the handlers still holding replies for the interrupted runs, which would otherwise
    // wait out their 60 seconds.
    finished.open();
}

}  // namespace
