#pragma once

#include <memory>

#include <zelkit/engines/browser.h>

namespace zelkit::webengine {

// Whether Qt WebEngine can run in this process: a QApplication exists, a root process has
// Chromium's sandbox switched off through QTWEBENGINE_DISABLE_SANDBOX=1, and Chromium loaded a
// probe page (tried once per process). `reason` says why not.
bool usable(QString* reason = nullptr);

// The visible engine: Qt WebEngine (Chromium) in a QWebEngineView, for JavaScript sites and
// people solving captchas. The document is reached through scripts run in the page, each one
// waited for by letting events run (so not from inside a handler of Qt WebEngine's own
// signals, where Chromium cannot answer). Every browser has its own off-the-record profile, so
// cookies stay with it.
class WebEngineBrowser : public platform::Browser {
  public:
    WebEngineBrowser();
    ~WebEngineBrowser() override;

    QString engineName() const override { return QStringLiteral("webengine"); }
    void Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                   const QByteArray& postData = {}, const QString& headers = {}) override;
    void setJavaScriptEnabled(bool on) override;
    void Stop() override;
    bool Busy() override;
    QString LocationURL() override;
    std::shared_ptr<platform::BrowserDocument> Document() override;
    QWidget* view(QWidget* parent) override;

    struct Private;

  private:
    std::shared_ptr<Private> d;
};

}  // namespace zelkit::webengine
