// The lite engine's page path: bytes decoded as a page, parsed into the document,
// serialised back to markup, which must be stable (see below). The form members a
// script reads are exercised on the way.

#include <QRegularExpression>

#include "browser/lite_browser.h"
#include "browser/lite_dom.h"
#include "fuzz_support.h"

using namespace zelkit::lite;

namespace {

// The whole document's markup (doctype and root element).
QString markupOf(const Dom& dom) {
    const Node* root = dom.root();
    return root ? serializeChildren(root->parent) : QString();
}

// The markup with the line feeds that follow a <pre>, <textarea> or <listing> start tag
// removed: a parser drops the first of them, and the serialiser writes none back.
QString withoutLeadingLineFeeds(const QString& markup) {
    static const QRegularExpression startTag(
        QStringLiteral("(<(?:pre|textarea|listing)(?:\\s[^>]*)?>)\\n+"));
    QString out = markup;
    return out.replace(startTag, QStringLiteral("\\1"));
}

void exerciseForms(Dom& dom) {
    for (Node* form : dom.forms()) {
        for (Node* e : dom.formElements(form)) {
            (void)controlType(e);
            (void)controlValue(e);
            (void)isChecked(e);
            (void)isDisabled(e);
            for (Node* o : selectOptions(e)) {
                (void)optionText(o);
                (void)optionValue(o);
                setOptionSelected(o, !optionSelected(o));
            }
            zkfuzz::expectOnlyLibraryErrors([&] { setControlValue(e, QStringLiteral("v,\"&")); });
        }
        const auto entries = formEntries(dom, form, nullptr);
        (void)urlEncodeEntries(entries, false);
        (void)urlEncodeEntries(entries, true);
    }
    for (Node* link : dom.links()) (void)dom.resolve(link->attr(QStringLiteral("href")));
    (void)dom.frameAddresses();
    // Clicks change form state and may ask for a navigation; nothing is loaded here.
    const auto all = dom.all();
    for (size_t i = 0; i < all.size() && i < 64; ++i) (void)dom.click(all[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zkfuzz::bytesOf(data, size);
    QString charset;
    const QString page = decodePage(bytes, QByteArrayLiteral("text/html"), &charset);
    const QString url = QStringLiteral("http://127.0.0.1/page.html");

    Dom first(page, url, charset);
    // HTML cannot write every tree its parser builds (content moved out of tables, misnested
    // formatting elements, breakouts from SVG and MathML, the line feed a parser drops after
    // <pre>): the markup of such a tree parses to another tree, whose markup may move on
    // again a few times. Without ZKFUZZ_STRICT the markup must come to rest within a few
    // rounds, line feeds after those start tags aside; ZKFUZZ_STRICT=1 asks for it to be at
    // rest from the first round.
    static const bool strict = qEnvironmentVariableIsSet("ZKFUZZ_STRICT");
    const int rounds = strict ? 1 : 8;
    QStringList markups{markupOf(first)};
    auto atRest = [&] {
        const qsizetype n = markups.size();
        return n > 1 && (strict ? markups[n - 1] == markups[n - 2]
                                : withoutLeadingLineFeeds(markups[n - 1]) ==
                                      withoutLeadingLineFeeds(markups[n - 2]));
    };
    for (int i = 0; i < rounds && !atRest(); ++i)
        markups << markupOf(Dom(markups.last(), url, charset));
    const bool stable = atRest();
    // ZKFUZZ_SHOW=1 prints the markup of every round, for looking at a reproducer.
    if (!stable || qEnvironmentVariableIsSet("ZKFUZZ_SHOW")) {
        for (qsizetype i = 0; i < markups.size(); ++i)
            std::fprintf(stderr, "round %lld: %s\n", (long long)i + 1, qPrintable(markups[i]));
    }
    ZKFUZZ_CHECK(stable, "the markup of a parsed page does not come to rest");
    (void)serializeChildren(first.root());
    (void)textContent(first.root());
    exerciseForms(first);
    return 0;
}
