#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace zelkit::platform {

// The name of the encoding a label stands for in the web's encoding standard: "windows-1252"
// for "iso-8859-1", "ascii", "latin1" and the rest of its labels, "utf-8", "shift_jis", ...;
// "" for a label it does not know. Case and surrounding white space do not matter.
QByteArray encodingOfLabel(QByteArrayView label);
// The encoding the charset parameter of a Content-Type value names ("" when it names none or
// one unknown).
QByteArray encodingOfContentType(QByteArrayView contentType);

// The one decoder of web pages, fed piece by piece as a body arrives so its bytes need not be
// held whole. A byte-order mark names the encoding first; then `encoding` (a name from
// encodingOfLabel); without either, the page is UTF-8 when all its bytes are valid UTF-8, and
// windows-1252 when they are not.
class PageDecoder {
  public:
    explicit PageDecoder(QByteArray encoding = {});
    // Makes room for `chars` characters of text and answers where the text is kept.
    QChar* reserve(qsizetype chars);
    void take(QByteArrayView bytes);
    // The text of everything taken.
    QString finish();
    // The encoding the text was read in, once finished.
    const QByteArray& encoding() const { return encoding_; }

  private:
    enum class Mode { Pending, Named, Windows1252, Utf8 };
    void begin(QByteArrayView head);
    void decodeInto(QStringDecoder& decoder, QByteArrayView bytes);
    void takeUtf8(QByteArrayView bytes);
    void becomeWindows1252(QByteArrayView pending);

    Mode mode_ = Mode::Pending;
    QByteArray encoding_;
    std::optional<QStringDecoder> named_;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    QByteArray head_;   // the first bytes, until a byte-order mark is ruled in or out
    QByteArray carry_;  // a UTF-8 sequence cut by the end of a piece
    QString text_;
};

// A whole body through PageDecoder; `used` receives the encoding read in.
QString decodePage(QByteArrayView body, const QByteArray& encoding, QByteArray* used = nullptr);

}  // namespace zelkit::platform
