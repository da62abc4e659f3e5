// The lite engine's page path: bytes decoded as a page, parsed into the document,
// serialised back to markup. Serialising is stable: the markup of the markup's
// document is the markup itself. The form members a script reads are exercised
// on the way.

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
    const QString once = markupOf(first);
    Dom second(once, url, charset);
    const QString twice = markupOf(second);
    // ZKFUZZ_SHOW=1 prints the markup, for looking at a reproducer.
    if (once != twice || qEnvironmentVariableIsSet("ZKFUZZ_SHOW")) {
        std::fprintf(stderr, "once:  %s\ntwice: %s\n", qPrintable(once), qPrintable(twice));
    }
    ZKFUZZ_CHECK(once == twice, "the markup of a parsed page is not stable");
    (void)serializeChildren(first.root());
    (void)textContent(first.root());
    exerciseForms(first);
    return 0;
}
