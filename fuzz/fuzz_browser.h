#pragma once

// What the browser targets share: a Qt application object (the lite engine moves its
// transfers on only while one runs), pauses scaled to a single yield, dialogs that answer
// with their first button and keep nothing, and pages written into the scratch folder
// and opened as local files.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/dialogs.h>
#include "fuzz_support.h"

namespace zkfuzz {

// Answers every message box with its first button, as a host without a user would.
class FirstButtonDialogs : public zelkit::platform::Dialogs {
  public:
    int messageBox(const QString&, int style, const QString&) override {
        return zelkit::platform::defaultAnswer(style);
    }
    QStringList fileDialog(const zelkit::platform::FileDialogRequest&) override { return {}; }
};

inline void startBrowserProcess(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(*argc, *argv);
    zelkit::platform::setDialogs(std::make_shared<FirstButtonDialogs>());
    zelkit::platform::setPauseScale(0);
}

// Writes a page into the scratch folder and returns its address.
inline QString writePage(const QString& name, const QByteArray& html) {
    const QString path = scratchPath(name);
    writeFile(path, html);
    return QUrl::fromLocalFile(path).toString();
}

// Lets events run until `done` holds; false when it did not within a few seconds.
template <class F>
bool runEventsUntil(F&& done) {
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A sign-up page with every kind of field; its form posts to a closed loopback port,
// so a submission fails at once and never leaves the machine.
inline QByteArray formPage() {
    return QByteArrayLiteral(
        "<!DOCTYPE html><html><head><title>Sign up</title></head><body>"
        "<form name=\"search\" action=\"http://127.0.0.1:9/search\"><input name=\"q\">"
        "<input type=\"submit\" value=\"Search\"></form>"
        "<form name=\"signup\" method=\"post\" action=\"http://127.0.0.1:9/register\">"
        "<input type=\"hidden\" name=\"token\" value=\"t-42\">"
        "<input name=\"user\" id=\"user\"><input type=\"email\" name=\"email\">"
        "<input type=\"password\" name=\"pass\">"
        "<select name=\"country\"><option value=\"\">Pick</option><option>Spain</option>"
        "<option value=\"fr\">France</option></select>"
        "<input type=\"checkbox\" name=\"terms\" value=\"yes\">"
        "<input type=\"radio\" name=\"plan\" value=\"a\"><input type=\"radio\" name=\"plan\" "
        "value=\"b\" checked>"
        "<input type=\"file\" name=\"photo\">"
        "<textarea name=\"bio\">Hi</textarea>"
        "<input type=\"submit\" name=\"send\" value=\"Sign up\"></form>"
        "<p>START here is the text END</p><a href=\"http://127.0.0.1:9/next\">next</a>"
        "</body></html>");
}

}  // namespace zkfuzz
