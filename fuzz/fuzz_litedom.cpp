// The lite engine's page path: bytes decoded as a page, parsed into the document,
// serialised back to markup, which must be stable (see below). The form members a
// script reads are exercised on the way.

#include <algorithm>

#include <zelkit/engines/lite_browser_p.h>
#include <zelkit/engines/lite_dom_p.h>
#include "fuzz_support.h"

using namespace zelkit::lite;

namespace {

// The whole document's markup (doctype and root element).
QString markupOf(const Dom& dom, bool scripting) {
    const Node* root = dom.root();
    return root ? serializeChildren(root->parent, scripting) : QString();
}

// What moving the nodes of a tree about keeps: the characters of its text apart from white
// space (sorted), and its distinct attributes (names in small letters, as HTML reads them).
struct Content {
    QString text;
    QStringList attributes;
    bool operator==(const Content&) const = default;
};

void collect(const Node* n, Content& c) {
    if (n->kind == Node::Text) {
        for (QChar ch : n->data)
            if (ch != u' ' && ch != u'\t' && ch != u'\n' && ch != u'\f' && ch != u'\r')
                c.text += ch;
    }
    for (const auto& a : n->attrs) c.attributes << a.first.toLower() + u'=' + a.second;
    for (const auto& child : n->children) collect(child.get(), c);
}

// Trees whose markup parses to elements of another kind, so that their text and attributes
// change too: an HTML element that a "</p>" or "</br>" end tag left inside SVG or MathML
// (gumbo keeps it there; the markup breaks out of the foreign element, and the elements
// after it change namespace), and a form inside a form (the markup's inner form start tag
// is ignored, with its attributes). And raw text no end tag can close: <plaintext> runs to
// the end of the page, and a script holding "<!--" may hold "<script" too, after which
// its "</script>" does not end it.
bool unwritable(const Node* n, bool inForeign = false, bool inForm = false) {
    if (n->is("plaintext")) return true;
    if (n->kind == Node::Text && n->parent && n->parent->is("script") &&
        n->data.contains(QLatin1String("<!--")))
        return true;
    if (n->kind == Node::Element) {
        if (inForeign && n->html && (n->tag == QLatin1String("p") || n->tag == QLatin1String("br")))
            return true;
        if (inForm && n->is("form")) return true;
        inForeign = inForeign || !n->html;
        inForm = inForm || n->is("form");
    }
    for (const auto& c : n->children)
        if (unwritable(c.get(), inForeign, inForm)) return true;
    return false;
}

Content contentOf(const Dom& dom) {
    Content c;
    if (dom.root()) collect(dom.root()->parent, c);
    std::sort(c.text.begin(), c.text.end());
    c.attributes.sort();
    c.attributes.removeDuplicates();
    return c;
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

    // The markup check reads the page as the parser builds it (scripting off): with scripting
    // on, the engine takes each noscript's content from the source as text, and markup in that
    // text is read by the parser again when the markup is, so the check would be about the
    // parser's reading of text, not about the markup. The page is read with scripting on below.
    Dom first(page, url, charset, false);
    const QString once = markupOf(first, false);
    const Dom second(once, url, charset, false);
    const QString twice = markupOf(second, false);
    // HTML cannot write every tree its parser builds (content moved out of tables, misnested
    // formatting elements, breakouts from SVG and MathML, the line feed a parser drops after
    // <pre>): the markup of such a tree parses to another tree. That tree may hold its nodes
    // elsewhere, but the same text and attributes. ZKFUZZ_STRICT=1 asks for the markup of
    // the second tree to be the markup of the first.
    static const bool strict = qEnvironmentVariableIsSet("ZKFUZZ_STRICT");
    const bool stable = once == twice || (!strict && (contentOf(first) == contentOf(second) ||
                                                      (first.root() && unwritable(first.root()))));
    // ZKFUZZ_SHOW=1 prints the markup, for looking at a reproducer.
    if (!stable || qEnvironmentVariableIsSet("ZKFUZZ_SHOW"))
        std::fprintf(stderr, "once:  %s\ntwice: %s\n", qPrintable(once), qPrintable(twice));
    ZKFUZZ_CHECK(stable, "the markup of a parsed page does not keep its text and attributes");
    (void)serializeChildren(first.root());
    (void)textContent(first.root());
    exerciseForms(first);
    // As a browser that runs scripts reads it (the engine's default).
    Dom scripted(page, url, charset);
    (void)markupOf(scripted, true);
    (void)textContent(scripted.root());
    exerciseForms(scripted);
    return 0;
}
