// The lite engine's markup writer on its own, fed as a tree walk feeds it.
#include <gtest/gtest.h>

#include <zelkit/engines/lite_serializer_p.h>

using zelkit::lite::MarkupWriter;

namespace {

TEST(MarkupWriter, EscapesByPlaceAndKnowsVoidAndRawTextElements) {
    MarkupWriter w;
    w.doctype("html");
    ASSERT_TRUE(w.startTag("p", true, {{"title", "a \"b\" <c> & d\u00a0"}}));
    w.text("1 < 2 & \"3\" > 0\u00a0");
    EXPECT_FALSE(w.startTag("br", true, {}));
    ASSERT_TRUE(w.startTag("script", true, {}));
    w.text("if (a < b && c) {}");
    w.endTag();
    ASSERT_TRUE(w.startTag("br", false, {})) << "void in the HTML namespace only";
    w.endTag();
    w.comment(" note ");
    w.endTag();
    EXPECT_EQ(w.markup(),
              "<!DOCTYPE html><p title=\"a &quot;b&quot; <c> &amp; d&nbsp;\">1 &lt; 2 &amp; "
              "\"3\" &gt; 0&nbsp;<br><script>if (a < b && c) {}</script><br></br><!-- note "
              "--></p>");

    // The content of an element is written as that element holds it.
    MarkupWriter inScript("script");
    inScript.text("a < b");
    EXPECT_EQ(inScript.markup(), "a < b");
    MarkupWriter inSvgStyle("style", false);
    inSvgStyle.text("a < b");
    EXPECT_EQ(inSvgStyle.markup(), "a &lt; b");
}

}  // namespace
