#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <optional>

#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/prefault_p.h>

namespace zelkit {

// The text of a page, converted piece by piece as the body arrives, so its bytes are never
// held whole: in the charset the answer's Content-Type names, otherwise UTF-8 when the whole
// body is valid UTF-8 and Windows-1252 when it is not.
class PageText : public platform::HttpBodySink {
  public:
    void start(const platform::HttpHeaders& headers, qint64 announcedBytes) override;
    void take(const char* data, size_t size) override;
    // The text of everything taken since the last start.
    QString finish();

  private:
    enum class Mode { Named, Utf8, Windows1252 };
    void decodeInto(QStringDecoder& decoder, QByteArrayView bytes);
    void takeUtf8(QByteArrayView bytes);
    void becomeWindows1252(QByteArrayView pending);

    Mode mode_ = Mode::Utf8;
    std::optional<QStringDecoder> named_;
    QStringDecoder utf8_{QStringDecoder::Utf8};  // keeps only whether a mark could still lead
    QByteArray carry_;                           // a sequence cut by the end of a piece
    QByteArray head_;                            // the body's first bytes, for a leading mark
    qint64 decodedBytes_ = 0;
    QString text_;
    platform::BackgroundPrefault prefault_;  // declared last: waited for before text_ goes
};

}  // namespace zelkit
