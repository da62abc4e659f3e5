#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>
#include <utility>

namespace zelkit::platform {

// The name of the encoding a label stands for in the web's encoding standard: "windows-1252"
// for "iso-8859-1", "ascii", "latin1" and the rest of its labels, "utf-8", "shift_jis", ...;
// "" for a label it does not know. Case and surrounding white space do not matter.
QByteArray encodingOfLabel(QByteArrayView label);
// The encoding the charset parameter of a Content-Type value names ("" when it names none or
// one unknown).
QByteArray encodingOfContentType(QByteArrayView contentType);

// The encoding a page is read in, settled on its first three bytes (all of them when it is
// shorter): that of its byte-order mark, whose length goes to `markBytes`; else `encoding` (a
// name from encodingOfLabel) when this machine reads it; else "" (no label: the page is UTF-8
// when all its bytes are valid UTF-8, windows-1252 when they are not).
QByteArray settleEncoding(QByteArrayView head, const QByteArray& encoding, qsizetype* markBytes);
// Where the complete UTF-8 sequences of `bytes` end: before a last sequence the bytes cut short.
qsizetype completeUtf8(QByteArrayView bytes);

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
    // Hands over the text decoded so far, for a caller that writes it out piece by piece; only
    // for a page whose encoding was settled by a mark or a label (settleEncoding gave one).
    QString takeText() { return std::exchange(text_, QString()); }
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
