// The batch script reader: a batch script from the input run by a zBrowser. Reading the
// script is not apart from running it, so the whole run is fuzzed, on a browser that
// opens one of a few local pages whatever address the script names: nothing leaves the
// machine. The forms folder holds a form values file and extraction files; a captcha
// hold is released as a user would, by the Captcha Ready button.

#include <QTimer>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/engines/lite_browser_p.h>
#include <zelkit/widgets/zxpbutton.h>
#include "fuzz_browser.h"

namespace {

// Hands navigations to a lite browser, each to a local page chosen by the address.
class LocalPagesBrowser : public zelkit::platform::Browser {
  public:
    explicit LocalPagesBrowser(QStringList pages) : pages_(std::move(pages)) {
        inner_.DocumentComplete.connect(
            [this](zelkit::platform::BrowserObject o, const QString& u) {
                DocumentComplete(o == inner_.Object() ? Object() : o, u);
            });
        inner_.NewWindow2.connect(
            [this](const QString& u, bool& cancel) { NewWindow2(u, cancel); });
    }
    QString engineName() const override { return QStringLiteral("lite"); }
    void Navigate2(const QString& url, int flags, const QString& targetFrame,
                   const QByteArray& postData, const QString& headers) override {
        requested_ = url;
        const QString page = pages_[int(qHash(url) % uint(pages_.size()))];
        inner_.Navigate2(page, flags, targetFrame, postData, headers);
    }
    void Stop() override { inner_.Stop(); }
    bool Busy() override { return inner_.Busy(); }
    QString LocationURL() override { return requested_; }
    void setSilent(bool silent) override { inner_.setSilent(silent); }
    std::shared_ptr<zelkit::platform::BrowserDocument> Document() override {
        return inner_.Document();
    }
    QWidget* view(QWidget*) override { return nullptr; }

  private:
    zelkit::lite::LiteBrowser inner_;
    QStringList pages_;
    QString requested_;
};

zelkit::zBrowser* browser = nullptr;
QTimer* user = nullptr;
QString formsFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zkfuzz::startBrowserProcess(argc, argv);
    const QStringList pages{
        zkfuzz::writePage(QStringLiteral("signup.html"), zkfuzz::formPage()),
        zkfuzz::writePage(QStringLiteral("plain.html"),
                          "<html><body><p>Welcome START to the END site</p></body></html>"),
        zkfuzz::writePage(QStringLiteral("suspended.html"),
                          "<html><body>Suspended Page</body></html>"),
        zkfuzz::writePage(QStringLiteral("unavailable.html"),
                          "<html><body>Service Temporarily Unavailable</body></html>"),
    };
    QDir(zkfuzz::scratch().path()).mkdir(QStringLiteral("forms"));
    formsFolder = zkfuzz::scratchPath(QStringLiteral("forms"));
    zkfuzz::writeFile(formsFolder + QStringLiteral("/signup.txt"),
                      "user,alice\r\nemail,a@b.c\r\nterms,#CHECK#\r\ncountry,#COMBO#\r\n"
                      "bio,Hi##there\r\n,\r\n");
    zkfuzz::writeFile(formsFolder + QStringLiteral("/text.def"), "START\r\nEND\r\n");
    zkfuzz::writeFile(formsFolder + QStringLiteral("/compare.def"), "start\r\nend\r\n to the \r\n");
    zkfuzz::writeFile(formsFolder + QStringLiteral("/code.captcha"), "<p>\r\n</p>\r\n");

    browser = new zelkit::zBrowser(std::make_unique<LocalPagesBrowser>(pages));
    // The pages are local files: one that has not completed in a tenth of a second never will,
    // and the runner's page limit (25 seconds by default) would make every such run a timeout.
    browser->Batch().setPageTimeoutSeconds(0.1);
    // A user who answers the captcha at once.
    user = new QTimer;
    QObject::connect(user, &QTimer::timeout, [] {
        zelkit::zBrowser& zb = *browser;
        if (zb.ButtonVisible(zb.zBtnCaptchaReady())) zb.zBtnCaptchaReady().Click();
    });
    user->start(0);
    // ZKFUZZ_SHOW=1 prints what the batch reports, for looking at a reproducer.
    if (qEnvironmentVariableIsSet("ZKFUZZ_SHOW")) {
        browser->Msg.connect([](QString m) { std::fprintf(stderr, "msg: %s\n", qPrintable(m)); });
        browser->DocumentComplete.connect([](zelkit::platform::BrowserObject, QVariant& url) {
            std::fprintf(stderr, "page: %s\n", qPrintable(url.toString()));
        });
        browser->TextExtractedComplete.connect(
            [](QString url, QString text, bool third, bool matches, bool captcha) {
                std::fprintf(stderr, "extracted from %s: [%s] %d %d %d\n", qPrintable(url),
                             qPrintable(text), third, matches, captcha);
            });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> p = zkfuzz::splitInput(zkfuzz::bytesOf(data, size), 2);
    // The script, and the section to run ("" for the whole script).
    const QString script = formsFolder + QStringLiteral("/batch.txt");
    zkfuzz::writeFile(script, p[1]);
    QString name = script;
    if (!p[0].isEmpty()) name += u'?' + zkfuzz::text(p[0]);

    zelkit::zBrowser& zb = *browser;
    zkfuzz::expectOnlyLibraryErrors([&] {
        zb.BatchNavigate(name, formsFolder, true, QStringLiteral("Solve the captcha"),
                         QStringLiteral("one"), QStringLiteral("two"));
    });
    ZKFUZZ_CHECK(!zb.Batch().Running(), "the batch still runs after BatchNavigate");
    return 0;
}
