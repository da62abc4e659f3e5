/*
 * Runs the settings command on one file to show that a line break in a value or a name is refused
 * and the stored entry survives.
 */
#include <gtest/gtest.h>

#include "cli/cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

TEST(CliSettings, AValueWithALineBreakIsRefusedAndInjectsNothing) {
    zktest::TempDir dir;
    const QString f = dir.file("s.cfg");
    ASSERT_EQ(runCli({"settings", "set", f, "note", "plain"}).code, 0);
    // Each line of the file is one entry, so either value, written as it is, would add an ADMIN
    // entry.
    for (const QString& value : {QString("x\r\n///ADMIN///1"), QString("x\n///ADMIN///1")}) {
        const auto run = runCli({"settings", "set", f, "note", value});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("line break"), std::string::npos) << run.err;
    }
    EXPECT_EQ(runCli({"settings", "set", f, "ad\nmin", "1"}).code, 2);
    EXPECT_EQ(runCli({"settings", "get", f, "admin"}).out, "");
    EXPECT_EQ(runCli({"settings", "list", f}).out, "///NOTE///plain\n");
}
