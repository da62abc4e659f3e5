#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace zelkit::platform {

// A file written under a temporary name beside its target and moved over the target only when
// complete, so the target never holds half a file. The data is not forced to disk before the
// rename (as QSaveFile does), which would cost a large transfer most of its time.
class StagedFile {
  public:
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file (like any new file: 0666 less the umask; a file it replaces
    // keeps its own permissions). False when it cannot be created.
    bool open();
    // Appends bytes; false on a write error.
    bool write(const char* data, size_t size);
    // Closes the temporary file and renames it over the target; false (and nothing changed)
    // when that fails.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    // Removes the temporary file of every StagedFile of the process that is still being
    // written. Async-signal-safe: meant for a SIGINT or SIGTERM handler of a program that ends
    // right after it, so an interrupted transfer leaves no ".part" file behind.
    static void removeLiveFiles() noexcept;

  private:
    QByteArray target_, temp_;
    int fd_ = -1;
    int slot_ = -1;  // where removeLiveFiles() finds temp_
};

}  // namespace zelkit::platform
