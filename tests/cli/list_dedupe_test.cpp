// `zelkit list dedupe` prints what loading the list and RemoveDuplicates give, on generated
// list files: commas, "##", quotes, every kind of line end, blanks, case and non-ASCII text.
#include <gtest/gtest.h>

#include <random>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/tools/ztools.h>
#include "cli/cli_support.h"
#include "support/temp_dir.h"

namespace {

QByteArray generatedListFile(unsigned seed) {
    const char* pieces[] = {"a",  "A",        "b",        "B",           " ",        "  ",
                            ",",  "##",       "#",        "\"",          "\r\n",     "\n",
                            "\r", "x1",       "\t",       "\xc3\xa9",    "\xc3\x89", "\xc4\xb0",
                            "i",  "\xce\xa3", "\xcf\x83", "\xe2\x82\xac"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i) bytes += pieces[piece(random)];
    if (seed % 3 == 0) bytes += "\xe9";  // not UTF-8: the file is read as Windows-1252
    return bytes;
}

TEST(ListDedupe, PrintsWhatLoadingAndRemoveDuplicatesGive) {
    zktest::TempDir dir;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const QString file = dir.write("list.txt", generatedListFile(seed));
        zelkit::ListModel list;
        zelkit::LoadListFromFile(file, list);
        zelkit::zTools().RemoveDuplicates(list);
        std::string expected;
        for (const QString& item : list.items()) expected += item.toStdString() + '\n';
        const auto r = zktest::runCli({"list", "dedupe", file});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.out, expected) << "seed " << seed;
    }
}

}  // namespace
