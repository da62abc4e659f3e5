#pragma once

#include <QString>
#include <memory>

#include "cli.h"
#include "temporary_folder.h"

namespace zelkit::cli {

// The text of a file, or of standard input for "-" (raises UsageError when unreadable).
QString readInput(const QString& path, Io& io);
// Fails with UsageError unless the file exists and can be read.
void requireReadable(const QString& path);
void printLine(Io& io, const QString& line);
// The non-empty lines of a file or of standard input ("-"), each one item as it stands (commas
// are data): what --lines reads instead of a list file.
QStringList readPlainLines(const QString& path, Io& io);
// Replaces the file with the items one a line (CR LF), in the file code page; false on failure.
bool writePlainLines(const QString& path, const QStringList& items);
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
