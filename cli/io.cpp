/*
 * Moves bytes between a command and its files, standard input and standard output, and turns
 * failures into exceptions or a stored error number. Input paths are checked first and fail with
 * UsageError, while failed writes to files raise std::runtime_error worded by writeFailure. Text
 * input goes from raw bytes through the decoder and then, if wanted, into lines; text output is
 * encoded before replaceFile stages and commits it. DescriptorOutput passes its stream's bytes
 * through a block buffer whose first error stays set, and outputFailure reads that error after a
 * flush.
 */
#include "io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>
#include "options.h"

namespace zelkit::cli {

void requireReadable(const QString& path) {
    // The normalized path is what gets tested, while the messages keep the path as the user typed
    // it.
    const QFileInfo info(platform::normalizePath(path));
    if (!info.exists()) throw UsageError("cannot read " + path + ": no such file");
    if (info.isDir() || !info.isReadable()) throw UsageError("cannot read " + path);
}

void requireFolder(const QString& path) {
    const QFileInfo info(platform::normalizePath(path));
    if (!info.exists()) throw UsageError("cannot read " + path + ": no such folder");
    if (!info.isDir()) throw UsageError("cannot read " + path + ": not a folder");
    if (!info.isReadable()) throw UsageError("cannot read " + path);
}

QByteArray readInputBytes(const QString& path, Io& io) {
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
        return QByteArray::fromStdString(bytes);
    }
    requireReadable(path);
    QByteArray bytes;
    // The earlier check does not settle the matter: the file can vanish or fail between the check
    // and this read.
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    return bytes;
}

QString readInput(const QString& path, Io& io) {
    return platform::decodeTextLines(readInputBytes(path, io));
}

QStringList readPlainLines(const QString& path, Io& io) {
    QStringList items;
    for (QString line : readInput(path, io).split(u'\n')) {
        // Drops one CR before the empty test, so "a\r\n\r\nb" gives "a" and "b".
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) items << line;
    }
    return items;
}

void writePlainLines(const QString& path, const QStringList& items) {
    QString text;
    for (const QString& item : items) text += item + QStringLiteral("\r\n");
    replaceFile(path, platform::encodeForFile(text));
}

QString writeFailure(const QString& file, int error) {
    // An error number of 0 means no reason was recorded; EIO stands in so the message doesn't end
    // in "Success".
    return file + ": " + QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

void requireWritableFolder(const QString& file) {
    const QFileInfo info(platform::normalizePath(file));
    // absolutePath() is the parent folder, so the file itself need not exist yet.
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    errno = 0;
    if (::access(folder.constData(), W_OK) != 0)
        throw std::runtime_error(writeFailure(file, errno).toStdString());
    if (info.isDir()) throw std::runtime_error(writeFailure(file, EISDIR).toStdString());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) throw std::runtime_error("cannot write a file without a name");
    platform::StagedFile file(platform::normalizePath(path));
    if (!file.open() || !file.write(bytes) || !file.commit())
        throw std::runtime_error(writeFailure(path, file.error()).toStdString());
}

class DescriptorOutput::Buffer : public std::streambuf {
  public:
    explicit Buffer(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {
        setp(block_, block_ + sizeof block_);
    }
    int error() const { return error_; }

  protected:
    // Called when the block is full. After the drain the block is empty, so storing c always has
    // room; c may also be eof, which only drains.
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            if (terminal_ && c == '\n' && !drain()) return traits_type::eof();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // A piece of 65536 bytes or more skips the block. What is already buffered must go out
        // first to keep the bytes in order.
        if (n >= std::streamsize(sizeof block_)) {
            if (!drain() || !writeAll(s, size_t(n))) return 0;
            return n;
        }
        const std::streamsize done = std::streambuf::xsputn(s, n);
        // On a terminal each piece is shown at once, even without a line end.
        if (terminal_ && done > 0 && !drain()) return 0;
        return done;
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const size_t n = size_t(pptr() - pbase());
        // The pointers are reset before the write, so bytes of a failed write are dropped rather
        // than sent again later.
        setp(block_, block_ + sizeof block_);
        return n == 0 || writeAll(block_, n);
    }
    bool writeAll(const char* p, size_t n) {
        // After one failure nothing more is written, which keeps the first errno and avoids output
        // with a gap in it.
        if (error_) return false;
        while (n > 0) {
            const ssize_t done = ::write(fd_, p, n);
            if (done < 0 && errno == EINTR) continue;
            // A write may take only part of the bytes, and the loop sends the rest. A result of 0
            // counts as EIO, as retrying it could loop forever.
            if (done <= 0) {
                error_ = done < 0 ? errno : EIO;
                return false;
            }
            p += done;
            n -= size_t(done);
        }
        return true;
    }

    int fd_;
    bool terminal_;
    int error_ = 0;
    char block_[1 << 16];
};

DescriptorOutput::DescriptorOutput(int fd)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(fd)), fd_(fd) {
    // The base class is built before buffer_ exists, so it starts with a null buffer; setting the
    // real one here also clears the bad state that null caused.
    rdbuf(buffer_.get());
}

DescriptorOutput::~DescriptorOutput() {
    // Must happen here, while buffer_ is still alive.
    flush();
}

int DescriptorOutput::error() const {
    return buffer_->error();
}

QString outputFailure(std::ostream& out) {
    out.flush();
    if (out) return {};
    const auto* own = dynamic_cast<const DescriptorOutput*>(&out);
    return writeFailure(QStringLiteral("standard output"), own ? own->error() : 0);
}

void refuseStreamName(const QString& argument, const QString& what) {
    // Only the exact word "-" is refused; "./-" still names a file.
    if (argument == QLatin1String("-"))
        throw UsageError("- cannot be " + what + ": give the name of a file");
}

namespace {
// Whether the file is a stream (a pipe, a FIFO, a terminal) rather than a file on disk: it can
// be read once only, from its start to its end.
bool isStreamFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(platform::normalizePath(path)).constData(), &st) == 0 &&
           !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
}  // namespace

InputFile::InputFile(const QString& argument, Io& io) : path_(argument) {
    const bool standardInput = argument == QLatin1String("-");
    if (!standardInput) {
        requireReadable(argument);
        // A file on disk is used in place: folder_ stays null, which is what isStream() tests.
        if (!isStreamFile(argument)) return;
    }
    folder_ = std::make_unique<TemporaryFolder>();
    const QString what = standardInput ? QStringLiteral("standard input") : argument;
    if (!folder_->isValid()) throw UsageError("cannot keep " + what + " in a temporary file");
    path_ = folder_->filePath(QStringLiteral("stdin"));
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw UsageError("cannot keep " + what + " in a temporary file");
    if (!standardInput) {
        QFile stream(platform::normalizePath(argument));
        if (!stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw UsageError("cannot read " + argument);
        char buffer[65536];
        qint64 n;
        while ((n = stream.read(buffer, sizeof buffer)) > 0) {
            if (file.write(buffer, n) != n)
                throw UsageError("cannot keep " + what + " in a temporary file");
        }
        // read() gives 0 at the end of the stream and a negative number on failure, so a broken
        // stream isn't taken for a short one.
        if (n < 0) throw UsageError("cannot read " + argument);
        return;
    }
    char buffer[65536];
    // The last, short read fails the stream but still delivers bytes, hence the gcount() test:
    // 70000 bytes arrive as 65536 and then 4464.
    while (io.in.read(buffer, sizeof buffer) || io.in.gcount() > 0) {
        if (file.write(buffer, io.in.gcount()) != io.in.gcount())
            throw UsageError("cannot keep standard input in a temporary file");
    }
}

InputFile::~InputFile() = default;

ScratchFolder::ScratchFolder() = default;
ScratchFolder::~ScratchFolder() = default;

QString ScratchFolder::filePath(const QString& name) {
    if (!folder_) folder_ = std::make_unique<TemporaryFolder>();
    // A folder that could not be made is kept, so later calls throw too instead of trying again.
    if (!folder_->isValid()) throw std::runtime_error("cannot make a temporary folder");
    return folder_->filePath(name);
}

bool copyFileToOutput(const QString& path, Io& io) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    char buffer[65536];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;) io.out.write(buffer, n);
    io.out.flush();
    return true;
}

void printLine(Io& io, const QString& line) {
    io.out << line.toStdString() << '\n';
}
void printError(Io& io, const QString& line) {
    io.err << line.toStdString() << '\n';
}

}  // namespace zelkit::cli
