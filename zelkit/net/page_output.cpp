#include <zelkit/net/page_output_p.h>

#include <QStringView>
#include <algorithm>
#include <utility>

#include <zelkit/net/page_text_p.h>
#include <zelkit/platform/codepage_p.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace zelkit {

namespace {

bool utf8Out() {
    return platform::fileCodePage() == platform::CodePage::Utf8;
}

// libcurl hands a body over 16 KB at a time: the file is written in blocks of this size, a
// sixteenth of the writes.
constexpr qsizetype kBlock = 256 * 1024;

}  // namespace

PageOutput::PageOutput(QIODevice& device, bool refuseErrorStatus)
    : device_(device), refuse_(refuseErrorStatus) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->isSequential()) return;
    file_ = file;
    start_ = file->pos();
#ifdef Q_OS_UNIX
    // Every write of a descriptor opened to append lands at the end, wherever its offset is.
    if (const int fd = file->handle(); fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_APPEND)) start_ = file->size();
    }
#endif
}

PageOutput::~PageOutput() = default;

void PageOutput::reset() {
    undo();
    mode_ = Mode::Pending;
    head_.clear();
    carry_.clear();
    carryPieces_.clear();
    kept_ = QByteArray();
    keep_ = false;
    reader_.reset();
    utf8_.reset();
    decoder_.reset();
    high_ = QChar();
}

void PageOutput::undo() {
    held_ = QByteArray();
    pending_.clear();
    if (file_ && written_ > 0) {
        file_->flush();
        file_->resize(start_);
        file_->seek(start_);
    }
    written_ = 0;
}

void PageOutput::start(const platform::HttpHeaders& headers, qint64 announcedBytes, long status) {
    reset();
    label_ = encodingOfHeaders(headers);
    if (refuse_ && status >= 400) {
        mode_ = Mode::Refused;
        return;
    }
    if (!file_ && announcedBytes > 0 && announcedBytes < (qint64(1) << 31))
        held_.reserve(qsizetype(announcedBytes));
}

void PageOutput::take(const char* data, size_t size) {
    if (failed_) return;
    const QByteArrayView bytes(data, qsizetype(size));
    switch (mode_) {
        case Mode::Pending:
            head_ += bytes;
            if (head_.size() >= 3) begin(std::exchange(head_, QByteArray()));
            break;
        case Mode::Utf8:
            takeUtf8(bytes);
            break;
        case Mode::Unlabelled:
            takeUnlabelled(bytes);
            break;
        case Mode::Windows1252:
            writeWindows1252(bytes);
            break;
        case Mode::Decoded:
            decoder_->take(bytes);
            writeText(decoder_->takeText());
            break;
        case Mode::Refused:
            break;
    }
}

// Settles how the page is written on its first bytes, as the page decoder reads them.
void PageOutput::begin(const QByteArray& head) {
    qsizetype mark = 0;
    const QByteArray encoding = platform::settleEncoding(head, label_, &mark);
    if (encoding == "utf-8" && utf8Out()) {
        mode_ = Mode::Utf8;
        takeUtf8(QByteArrayView(head).sliced(mark));
        return;
    }
    if (!encoding.isEmpty()) {
        mode_ = Mode::Decoded;
        decoder_.emplace(label_);
        decoder_->take(head);
        writeText(decoder_->takeText());
        return;
    }
    // Unlabelled: a rewrite as windows-1252 needs the bytes written so far. UTF-8 output is
    // those bytes: held, or read back from the file (through a descriptor of its own, as the
    // device may be open for writing only); else the page keeps a copy.
    mode_ = Mode::Unlabelled;
    if (utf8Out() && file_) {
#ifdef Q_OS_LINUX
        if (file_->handle() >= 0) {
            auto reader =
                std::make_unique<QFile>(QStringLiteral("/proc/self/fd/%1").arg(file_->handle()));
            if (reader->open(QIODevice::ReadOnly)) reader_ = std::move(reader);
        }
#endif
        keep_ = !reader_;
    } else {
        keep_ = !utf8Out();
    }
    takeUnlabelled(head);
}

void PageOutput::write(QByteArrayView bytes) {
    if (failed_ || bytes.isEmpty()) return;
    if (!file_) {
        held_ += bytes;
        return;
    }
    written_ += bytes.size();
    if (bytes.size() >= kBlock) {
        writePending();
        if (!failed_ && device_.write(bytes.data(), bytes.size()) != bytes.size()) failed_ = true;
        return;
    }
    if (pending_.capacity() < kBlock) pending_.reserve(kBlock);
    pending_ += bytes;
    if (pending_.size() >= kBlock) writePending();
}

void PageOutput::writePending() {
    if (!failed_ && !pending_.isEmpty() && device_.write(pending_) != pending_.size())
        failed_ = true;
    pending_.resize(0);  // keeps its room
}

// Text in the file code page; a surrogate that ends a piece waits for its pair, as the text is
// encoded whole.
void PageOutput::writeText(QString text) {
    if (!high_.isNull()) {
        text.prepend(high_);
        high_ = QChar();
    }
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        high_ = text.back();
        text.chop(1);
    }
    if (!text.isEmpty()) write(platform::encodeForFile(text));
}

void PageOutput::writeWindows1252(QByteArrayView bytes) {
    // Windows-1252 out of windows-1252 is the bytes themselves.
    if (!utf8Out()) {
        write(bytes);
        return;
    }
    constexpr qsizetype kSlice = 1 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kSlice)
        write(platform::fromWindows1252(bytes.sliced(at, std::min(kSlice, bytes.size() - at)))
                  .toUtf8());
}

// The valid UTF-8 that begins the carried bytes and `bytes` is passed on, and a sequence the
// end cuts short waits in carry_; false at a piece that is not valid UTF-8, whose bytes are then
// in `carried` (the carry, each piece it came in) and `rest`.
bool PageOutput::passValidUtf8(QByteArrayView bytes, std::vector<QByteArray>& carried,
                               QByteArrayView& rest) {
    if (!carry_.isEmpty()) {
        // Completes the cut sequence first, so the piece itself is never copied.
        const auto lead = static_cast<unsigned char>(carry_[0]);
        const qsizetype need = (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2) - carry_.size();
        if (bytes.size() < need) {
            carry_ += bytes;
            carryPieces_.push_back(bytes.size());
            return true;
        }
        QByteArray first = carry_;
        first += bytes.first(need);
        if (!QByteArrayView(first).isValidUtf8()) {
            qsizetype at = 0;
            for (const qsizetype n : carryPieces_) {
                carried.push_back(carry_.mid(at, n));
                at += n;
            }
            carry_.clear();
            carryPieces_.clear();
            rest = bytes;
            return false;
        }
        carry_.clear();
        carryPieces_.clear();
        passed(first);
        bytes = bytes.sliced(need);
    }
    const qsizetype complete = platform::completeUtf8(bytes);
    const QByteArrayView whole = bytes.first(complete);
    if (!whole.isValidUtf8()) {
        rest = bytes;
        return false;
    }
    passed(whole);
    carry_ = bytes.sliced(complete).toByteArray();
    if (!carry_.isEmpty()) carryPieces_.push_back(carry_.size());
    return true;
}

void PageOutput::passed(QByteArrayView valid) {
    if (keep_) kept_ += valid;
    if (mode_ == Mode::Utf8 || utf8Out())
        write(valid);
    else
        write(platform::toWindows1252(QString::fromUtf8(valid)));
}

// Valid sequences are the text's own bytes; from the first fault on, the decoder says what
// the page's text is, fed the pieces it would have been fed all along (its view of a sequence
// cut across pieces depends on where they were cut).
void PageOutput::takeUtf8(QByteArrayView bytes) {
    if (utf8_) {
        writeText(utf8_->decode(bytes));
        return;
    }
    std::vector<QByteArray> carried;
    QByteArrayView rest;
    if (passValidUtf8(bytes, carried, rest)) return;
    utf8_.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    for (const QByteArray& piece : carried) writeText(utf8_->decode(piece));
    writeText(utf8_->decode(rest));
}

void PageOutput::takeUnlabelled(QByteArrayView bytes) {
    std::vector<QByteArray> carried;
    QByteArrayView rest;
    if (passValidUtf8(bytes, carried, rest)) return;
    QByteArray pending;
    for (const QByteArray& piece : carried) pending += piece;
    pending += rest;
    becomeWindows1252(pending);
}

// Not UTF-8 after all: the page is written again from its start as windows-1252.
void PageOutput::becomeWindows1252(QByteArrayView pending) {
    QByteArray before;
    if (keep_)
        before = std::move(kept_);
    else if (!file_)
        before = std::move(held_);
    else if (!readBack(before))
        failed_ = true;
    kept_ = QByteArray();
    keep_ = false;
    reader_.reset();
    carry_.clear();
    carryPieces_.clear();
    if (failed_) return;
    undo();
    mode_ = Mode::Windows1252;
    writeWindows1252(before);
    before = QByteArray();
    writeWindows1252(pending);
}

bool PageOutput::readBack(QByteArray& bytes) {
    writePending();
    if (failed_ || !reader_ || !file_->flush() || !reader_->seek(start_)) return false;
    bytes.resize(written_);
    return reader_->read(bytes.data(), written_) == written_;
}

bool PageOutput::finish() {
    if (mode_ == Mode::Pending && !head_.isEmpty()) begin(std::exchange(head_, QByteArray()));
    switch (mode_) {
        case Mode::Utf8:
            // A sequence the end cuts short: what the decoder makes of it.
            if (!carry_.isEmpty()) {
                if (!utf8_)
                    utf8_.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
                qsizetype at = 0;
                for (const qsizetype n : carryPieces_) {
                    writeText(utf8_->decode(QByteArrayView(carry_).sliced(at, n)));
                    at += n;
                }
                carry_.clear();
                carryPieces_.clear();
            }
            break;
        case Mode::Unlabelled:
            // A sequence the end cuts short is not UTF-8.
            if (!carry_.isEmpty()) becomeWindows1252(std::exchange(carry_, QByteArray()));
            break;
        case Mode::Decoded:
            writeText(decoder_->finish());
            break;
        default:
            break;
    }
    if (!high_.isNull()) {
        write(platform::encodeForFile(QStringView(&high_, 1)));
        high_ = QChar();
    }
    if (file_) writePending();
    if (failed_) return false;
    if (!file_) {
        if (!held_.isEmpty() && device_.write(held_) != held_.size()) failed_ = true;
        held_ = QByteArray();
    } else if (!file_->flush()) {
        failed_ = true;
    }
    return !failed_;
}

}  // namespace zelkit
