// The zelkit program with a libcurl that cannot be loaded: every transfer fails at once with
// the cause, the lite engine's navigations included (a batch reports SiteFailed and exits 1).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "support/ports.h"
#include "support/temp_dir.h"

namespace {

TEST(BrokenCurl, ATransferThatCannotStartFailsAtOnceWithItsCause) {
    const QString program = QCoreApplication::applicationDirPath() + "/../cli/zelkit";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the zelkit program first";
    zktest::TempDir dir;
    QDir().mkpath(dir.file("lib"));
    QDir().mkpath(dir.file("forms"));
    // Found first by the loader, and no library at all.
    dir.write("lib/libcurl.so.4", "not a library");
    const QString address = QString("http://127.0.0.1:%1/").arg(zktest::closedPort());
    const QString script = dir.write("forms/site.batch", (address + "\r\nmsg;after\r\n").toUtf8());
    const QString cause = "curl error 2: libcurl cannot be loaded";
    struct Row {
        QStringList args;
        QString out, err;  // part of the output and of the messages
    };
    const std::vector<Row> rows = {
        {{"fetch", address}, {}, cause},
        {{"batch", script, "--forms", dir.file("forms")},
         "SiteFailed\t1\t" + address + "\tnetwork failure at 127.0.0.1: " + cause,
         cause},
        {{"browse", address, "source"}, {}, "the page could not be loaded: " + address},
    };
    for (const Row& row : rows) {
        const std::string what = row.args.join(' ').toStdString();
        QProcess zelkit;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", dir.file("lib"));
        zelkit.setProcessEnvironment(env);
        zelkit.start(program, row.args);
        ASSERT_TRUE(zelkit.waitForFinished(60'000)) << what;
        const QString out = QString::fromUtf8(zelkit.readAllStandardOutput());
        const QString err = QString::fromUtf8(zelkit.readAllStandardError());
        EXPECT_EQ(zelkit.exitCode(), 1) << what << ": " << out.toStdString() << err.toStdString();
        EXPECT_TRUE(err.contains(row.err)) << what << ": " << err.toStdString();
        EXPECT_TRUE(out.contains(row.out)) << what << ": " << out.toStdString();
    }
}

}  // namespace
