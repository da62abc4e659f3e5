#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/page_decoder_p.h>
#include <zelkit/platform/prefault_p.h>

namespace zelkit {

// The encoding the first Content-Type of the headers that names a known charset names ("" when
// none does).
QByteArray encodingOfHeaders(const platform::HttpHeaders& headers);

// The text of a page, converted piece by piece as the body arrives, so its bytes are never
// held whole: by the page decoder (platform/page_decoder_p.h), in the encoding the answer's
// Content-Type names.
class PageText : public platform::HttpBodySink {
  public:
    void start(const platform::HttpHeaders& headers, qint64 announcedBytes, long status) override;
    void take(const char* data, size_t size) override;
    // The text of everything taken since the last start.
    QString finish();

  private:
    std::optional<platform::PageDecoder> decoder_;
    platform::BackgroundPrefault prefault_;  // declared last: waited for before the text goes
};

}  // namespace zelkit
