// How the lite engine reads the content of <meta http-equiv="refresh">, as the HTML standard
// reads it.
#include <gtest/gtest.h>

#include <zelkit/engines/lite_refresh_p.h>

namespace {

// One row of the table: the attribute text, whether it parses at all, and the result. The delay
// and address of an invalid row are not compared.
struct RefreshCase {
    const char* content;
    bool valid;
    int delay;
    const char* url;
};

TEST(LiteRefresh, ContentReadsAsBrowsersReadIt) {
    // Fractions are cut, so 2.5 gives 2, and an overflowing delay is held at 86,400 seconds, one
    // day. "7 urlx" has no equals sign after url, so the whole word is the address.
    const RefreshCase cases[] = {
        {"5", true, 5, ""},
        {"0; url=/next", true, 0, "/next"},
        {"3, URL='a b'", true, 3, "a b"},
        {" 1 ;URL = \"q\" rest", true, 1, "q"},
        {"2.5; next.html", true, 2, "next.html"},
        {".5;url=z", true, 0, "z"},
        {"0;url='unclosed", true, 0, "unclosed"},
        {"7 urlx", true, 7, "urlx"},
        {"", false, 0, ""},
        {"soon", false, 0, ""},
        {"5x; url=/n", false, 0, ""},
        {"99999999999999999999", true, 86'400, ""},
    };
    for (const RefreshCase& c : cases) {
        const auto r = zelkit::lite::parseRefresh(QString::fromUtf8(c.content));
        ASSERT_EQ(r.has_value(), c.valid) << c.content;
        if (!r) continue;
        EXPECT_EQ(r->delaySeconds, c.delay) << c.content;
        EXPECT_EQ(r->url, QString::fromUtf8(c.url)) << c.content;
    }
}

}  // namespace
