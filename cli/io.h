#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <ostream>
#include <streambuf>

#include "cli.h"
#include "temporary_folder.h"

namespace zelkit::cli {

// The text of a file, or of standard input for "-" (raises UsageError when unreadable).
QString readInput(const QString& path, Io& io);
// The bytes readInput decodes.
QByteArray readInputBytes(const QString& path, Io& io);
// Fails with UsageError unless the file exists and can be read: a missing input file is a wrong
// command line (exit 2) for every command.
void requireReadable(const QString& path);
// The same for a folder a command reads.
void requireFolder(const QString& path);
void printLine(Io& io, const QString& line);
// The non-empty lines of a file or of standard input ("-"), each one item as it stands (commas
// are data): what --lines reads instead of a list file.
QStringList readPlainLines(const QString& path, Io& io);
// Replaces the file with the items one a line (CR LF), in the file code page (as replaceFile).
void writePlainLines(const QString& path, const QStringList& items);
// Replaces the file with the bytes through the library's staged writer, so a failure leaves the
// old file whole; throws std::runtime_error "FILE: REASON" when it cannot.
void replaceFile(const QString& path, const QByteArray& bytes);
// Fails with std::runtime_error "FILE: REASON" unless FILE's folder exists and may be written,
// so a command says so before it does its work.
void requireWritableFolder(const QString& file);
// "FILE: REASON" for a failed write of the system's error number `error`.
QString writeFailure(const QString& file, int error);

// An output stream over a file descriptor (the tool's standard output) that keeps the system's
// error of its first failed write, so the command can say why its output was lost. It writes in
// large blocks, and line by line on a terminal.
class DescriptorOutput : public std::ostream {
  public:
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    // The errno of the first write that failed, 0 while none did.
    int error() const;
    // The descriptor written (after a flush, a writer of its own may use it).
    int descriptor() const { return fd_; }

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    int fd_;
};

// Flushes what a command wrote to `out`; "" when every byte was taken, else why not (the
// system's reason when `out` is a DescriptorOutput).
QString outputFailure(std::ostream& out);
// Copies the bytes of a file to standard output; false when it cannot be read.
bool copyFileToOutput(const QString& path, Io& io);
// Refuses "-" for an argument that names a file or folder to write, where it cannot mean a
// stream (raises UsageError naming `what`).
void refuseStreamName(const QString& argument, const QString& what);

// A file argument as a path the library can open: "-" is standard input, and a pipe, a FIFO or
// another stream (`<(...)`, /dev/stdin) is read to its end, each saved to a file of a temporary
// folder that lives as long as this object (the library's readers may open a file twice or ask
// its size); any other name must be readable.
class InputFile {
  public:
    InputFile(const QString& argument, Io& io);
    ~InputFile();
    const QString& path() const { return path_; }
    // Standard input or a stream, read into a temporary copy.
    bool isStream() const { return folder_ != nullptr; }

  private:
    std::unique_ptr<TemporaryFolder> folder_;
    QString path_;
};

// A temporary folder made on first use and removed with this object. Commands make it only
// when they need it: making and removing a folder waits on the file system's journal, which a
// large transfer keeps busy (10 ms and more).
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    // The path of NAME inside the folder; throws when the folder cannot be made.
    QString filePath(const QString& name);

  private:
    std::unique_ptr<TemporaryFolder> folder_;
};

void printError(Io& io, const QString& line);

}  // namespace zelkit::cli
