#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <memory>
#include <optional>
#include <vector>

#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/page_decoder_p.h>

namespace zelkit {

// The text of a page written to a device in the file code page as the body arrives: the bytes
// PageText's text gives through encodeForFile, without holding the page as text. Where the
// text's bytes are the page's own (UTF-8 out of UTF-8) they go out as they came; an unlabelled
// page is written as UTF-8 while its bytes are valid UTF-8 and rewritten as windows-1252 if
// an invalid sequence comes. A file (a QFileDevice that is not sequential) is written as the
// page arrives, from where it stood; any other device gets the page in one piece by finish(),
// so it never holds part of a page.
class PageOutput : public platform::HttpBodySink {
  public:
    // With `refuseErrorStatus`, the body of an answer of status 400 or more is not written.
    PageOutput(QIODevice& device, bool refuseErrorStatus);
    ~PageOutput() override;

    void start(const platform::HttpHeaders& headers, qint64 announcedBytes, long status) override;
    void take(const char* data, size_t size) override;
    bool failed() const override { return failed_; }
    // Completes the page on the device; false when the device could not take it all.
    bool finish();
    // Takes back what was written: a file is cut back to where it stood.
    void undo();

  private:
    enum class Mode { Pending, Utf8, Unlabelled, Windows1252, Decoded, Refused };
    void reset();
    void begin(const QByteArray& head);
    void write(QByteArrayView bytes);
    void writeText(QString text);
    void writeWindows1252(QByteArrayView bytes);
    bool passValidUtf8(QByteArrayView bytes, std::vector<QByteArray>& carried,
                       QByteArrayView& rest);
    void passed(QByteArrayView valid);
    void takeUtf8(QByteArrayView bytes);
    void takeUnlabelled(QByteArrayView bytes);
    void becomeWindows1252(QByteArrayView pending);
    bool readBack(QByteArray& bytes);
    void writePending();

    QIODevice& device_;
    QFileDevice* file_ = nullptr;  // the device, when it is written as the page arrives
    qint64 start_ = 0;             // where the page begins in the file
    qint64 written_ = 0;           // bytes of the page in the file, pending_ included
    QByteArray pending_;           // what goes to the file next, in blocks
    bool refuse_;
    bool failed_ = false;
    Mode mode_ = Mode::Pending;
    QByteArray label_;
    QByteArray head_;   // the first bytes, until a byte-order mark is ruled in or out
    QByteArray carry_;  // a UTF-8 sequence cut by the end of a piece
    std::vector<qsizetype> carryPieces_;  // the sizes of the pieces it came in
    QByteArray held_;                     // the output for a device written in one piece
    QByteArray kept_;  // an unlabelled page's bytes, when the output cannot give them back
    bool keep_ = false;
    std::unique_ptr<QFile> reader_;       // reads the file's page back for a rewrite
    std::optional<QStringDecoder> utf8_;  // a UTF-8 page's decoder, from its first fault on
    std::optional<platform::PageDecoder> decoder_;
    QChar high_;  // a surrogate whose pair comes with the next piece of text
};

}  // namespace zelkit
