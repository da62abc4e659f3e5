// Runs a batch script with zBrowser on the lite engine: the script of examples/batch opens the
// sign-up page, fills the form from its form values file, submits it and checks the answer.
// Every event the browser raises is printed.
//
//   example_batch_signup [SITE]
//
// Without a site address it serves examples/batch itself and signs up there.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <memory>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/engines/browser.h>
#include <zelkit/platform/clock.h>
#include "local_site.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString forms = QStringLiteral(ZELKIT_EXAMPLES_DIR "/batch");
    std::unique_ptr<LocalSite> site;
    QString address;
    if (argc > 1) {
        address = QString::fromLocal8Bit(argv[1]);
    } else {
        site = std::make_unique<LocalSite>(forms.toStdString());
        address = QString::fromStdString(site->address());
    }

    // The runner pauses a second between steps, as a person would; a tenth is enough here.
    zelkit::platform::setPauseScale(0.1);
    zelkit::zBrowser browser(zelkit::platform::createBrowser("lite"));
    browser.InitProperties();

    bool completed = false;
    browser.BatchStarted.connect([] { std::printf("batch started\n"); });
    browser.Msg.connect([](QString m) { std::printf("message: %s\n", qPrintable(m)); });
    browser.ReadingCombo.connect([](int16_t& form, QString name) {
        std::printf("form %d asks for its list %s: the saved value is kept\n", int(form),
                    qPrintable(name));
    });
    browser.TextExtractedComplete.connect([](QString url, QString text, bool, bool matches, bool) {
        std::printf("extracted from %s: \"%s\" (%s)\n", qPrintable(url), qPrintable(text),
                    matches ? "as expected" : "not as expected");
    });
    browser.BatchComplete.connect([&] {
        completed = true;
        std::printf("batch complete\n");
    });

    // "?signup" runs the script's [signup] section; #PARAM1# is the site, #PARAM2# the user.
    browser.BatchNavigate(forms + "/signup.batch?signup", forms, /*blnSilent=*/true, QString(),
                          address, QStringLiteral("demo"));
    return completed ? 0 : 1;
}
