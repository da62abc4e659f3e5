#pragma once

#include <memory>

#include <zelkit/engines/browser.h>

namespace zelkit::lite {

// The headless engine: libcurl transfers driven by the event dispatcher, gumbo parsing into
// the library's own document tree, HTML serialisation, one cookie jar per browser, redirects,
// charset decoding and HTML form submission. It runs no scripts. Its view, when a host asks
// for one, shows the page's text in a read-only text box. Besides web addresses, the host (never
// a page) may open file:// addresses.
class LiteBrowser : public platform::Browser {
  public:
    LiteBrowser();
    ~LiteBrowser() override;

    QString engineName() const override { return QStringLiteral("lite"); }
    void Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                   const QByteArray& postData = {}, const QString& headers = {}) override;
    void Stop() override;
    bool Busy() override;
    QString LocationURL() override;
    std::shared_ptr<platform::BrowserDocument> Document() override;
    QWidget* view(QWidget* parent) override;

    struct Private;

  private:
    std::shared_ptr<Private> d;
};

// Decodes a page by the page decoder (platform/page_decoder_p.h): the encoding of a byte-order
// mark, else of the Content-Type header, else of a <meta> in the first 1024 bytes, else UTF-8
// when the bytes are valid UTF-8, else windows-1252. `charset` receives the encoding used.
QString decodePage(const QByteArray& body, const QByteArray& contentType, QString* charset);

}  // namespace zelkit::lite
