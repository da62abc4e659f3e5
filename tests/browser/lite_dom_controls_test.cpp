// Control characters in a page read by the lite engine: kept in names, attribute values and
// text as browsers keep them (only noncharacters become U+FFFD), so a link's address encodes
// the character itself.
#include <gtest/gtest.h>

#include <zelkit/engines/lite_dom_p.h>

using zelkit::lite::Dom;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ControlsCase {
    const char* name;
    QString body;       // markup after <body>
    QString title;      // the first element's title attribute
    QString text;       // the first element's text
    QString href = {};  // a link's address, when the row has one
};

TEST(LiteDom, KeepsControlCharactersAsBrowsersDo) {
    const ControlsCase cases[] = {
        {"C0AndDelete", u"<p title=\"a\u0001b\u000Bc\u001F\u007F\">x\u0008y</p>"_qs,
         u"a\u0001b\u000Bc\u001F\u007F"_qs, u"x\u0008y"_qs},
        {"C1InUtf8", u"<p title=\"\u0080\u0091\u009F\">caf\u0085\u0093hi\u0094</p>"_qs,
         u"\u0080\u0091\u009F"_qs, u"caf\u0085\u0093hi\u0094"_qs},
        {"NoncharactersReplaced", u"<p title=\"a\uFDD0\uFFFF\">b\uFFFE</p>"_qs, u"a\uFFFD\uFFFD"_qs,
         u"b\uFFFD"_qs},
        // Characters of the private-use planes the reader lends to controls stay what they are.
        {"PrivateUseBesideControls",
         u"<p title=\"\U000F0001\u0001\U000F0101\">\U000F0080\u0080\U0010FF00</p>"_qs,
         u"\U000F0001\u0001\U000F0101"_qs, u"\U000F0080\u0080\U0010FF00"_qs},
        {"LinkAddress", u"<a title=\"t\" href=\"/a\u007Fb\u0091?\u0001x\">l</a>"_qs, u"t"_qs,
         u"l"_qs, u"http://a.test/a%7Fb%C2%91?%01x"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dom dom("<!DOCTYPE html><body>" + c.body, "http://a.test/", "utf-8");
        const auto& all = dom.all();
        ASSERT_GE(all.size(), 4u);  // html, head, body, the element
        const auto* e = all[3];
        EXPECT_EQ(e->attr("title"), c.title);
        EXPECT_EQ(zelkit::lite::textContent(e), c.text);
        if (!c.href.isEmpty()) {
            EXPECT_EQ(dom.resolve(e->attr("href")), c.href);
        }
    }
}

}  // namespace
