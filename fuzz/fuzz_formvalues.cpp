// The form values reader: a form values file from the input read into a sign-up page
// loaded in the lite engine (clicks, list hand-overs and field values on the way),
// then the page's fields saved again.

#include <zelkit/browser/form_values_file.h>
#include "fuzz_browser.h"

namespace {
zelkit::zBrowser* browser = nullptr;
QString pageUrl;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zkfuzz::startBrowserProcess(argc, argv);
    pageUrl = zkfuzz::writePage(QStringLiteral("signup.html"), zkfuzz::formPage());
    browser = new zelkit::zBrowser();
    // The host's hooks change what they are handed, as hosts do.
    browser->ReadingSavedValues.connect([](QString& value, QString& newValue) {
        if (value.startsWith(u'!')) newValue = value.mid(1);
    });
    browser->ReadingCombo.connect([](int16_t& form, QString name) {
        zelkit::zBrowser& zb = *browser;
        zkfuzz::expectOnlyLibraryErrors(
            [&] { zb.SetComboTextValue(form, name, QStringLiteral("Spain"), {}, {}); });
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zelkit::zBrowser& zb = *browser;
    // A fresh copy of the page for every input: its fields start empty. Stopping first drops
    // what the last input's clicks started.
    zb.WebBrowser1().Stop();
    zb.Navigate2(pageUrl);
    if (!zkfuzz::runEventsUntil([&] { return zb.Ready() && !zb.WebBrowser1().Busy(); })) {
        std::fprintf(stderr, "fuzz: the page did not load\n");
        std::abort();
    }
    const QString values = zkfuzz::scratchPath(QStringLiteral("values.txt"));
    zkfuzz::writeFile(values, zkfuzz::bytesOf(data, size));
    zkfuzz::expectOnlyLibraryErrors([&] {
        QString name = values;
        zb.LoadFormValues(name);
    });
    zkfuzz::expectOnlyLibraryErrors(
        [&] { zb.SaveFormValues(zkfuzz::scratchPath(QStringLiteral("saved.txt"))); });
    return 0;
}
