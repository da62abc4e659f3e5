// The zelkit program as root: Chromium's sandbox cannot start there, so the webengine engine
// runs only when the user turns the sandbox off (--no-sandbox or QTWEBENGINE_DISABLE_SANDBOX=1),
// and then says so in one warning line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

TEST(RootSandbox, TheWebEngineEngineRunsAsRootOnlyWhenAskedAndWarns) {
    if (::geteuid() != 0) GTEST_SKIP() << "only as root";
    const QString program = QCoreApplication::applicationDirPath() + "/../cli/zelkit";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the zelkit program first";
    zktest::LoopbackServer srv;
    srv.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><p>inside</p></body></html>", "text/html");
    });
    const std::string warning = "zelkit: warning: Chromium runs as root without its sandbox";
    struct Row {
        QStringList options;
        bool variable;  // QTWEBENGINE_DISABLE_SANDBOX=1 set by the user
        bool runs;
    };
    const std::vector<Row> rows = {
        {{}, false, false},
        {{"--no-sandbox"}, false, true},
        {{}, true, true},
    };
    for (const Row& row : rows) {
        const std::string what = row.options.join(' ').toStdString() +
                                 (row.variable ? " with the variable" : " without the variable");
        zktest::TempDir runtime, cache;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        if (row.variable) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CACHE_HOME", cache.path());
        QProcess zelkit;
        zelkit.setProcessEnvironment(env);
        zelkit.start(
            program,
            QStringList{"browse", srv.url("/"), "source", "--engine", "webengine"} + row.options);
        ASSERT_TRUE(zelkit.waitForFinished(zktest::kGenerousMs)) << what;
        const std::string out = zelkit.readAllStandardOutput().toStdString();
        const std::string err = zelkit.readAllStandardError().toStdString();
        if (row.runs) {
            EXPECT_EQ(zelkit.exitCode(), 0) << what << ": " << err;
            EXPECT_NE(out.find("<p>inside</p>"), std::string::npos) << what << ": " << out;
            const size_t first = err.find(warning);
            EXPECT_NE(first, std::string::npos) << what << ": " << err;
            EXPECT_EQ(err.find(warning, first + 1), std::string::npos) << what << ": once";
        } else {
            EXPECT_NE(zelkit.exitCode(), 0) << what;
            EXPECT_EQ(out, "") << what;
            EXPECT_NE(err.find("as root, Chromium's sandbox cannot start"), std::string::npos)
                << what << ": " << err;
            EXPECT_EQ(err.find(warning), std::string::npos) << what << ": " << err;
        }
    }
}

}  // namespace
