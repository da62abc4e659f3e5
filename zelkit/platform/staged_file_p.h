#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

// The one way the library replaces a file: the bytes go to a temporary file beside the target,
// which is renamed over the target only when complete, so the target never holds half a file.
// The temporary is always created new (never through an existing entry), and the rename
// replaces whatever entry holds the target's name, a link included, without following it. A
// temporary never committed is removed (also by removeLiveFiles() on an interrupt). The data is
// not forced to disk before the rename (as QSaveFile does), which would cost a large transfer
// most of its time.
class ZELKIT_PRIVATE_EXPORT StagedFile {
  public:
    // The permissions the finished file gets: those of a new file (0666 less the umask), or,
    // when it replaces a regular file (not a link), that file's own.
    enum class Mode { KeepReplaced, New };

    // `tempTemplate` names the temporary, its "XXXXXX" made unique; by default
    // "<target>.XXXXXX.part".
    explicit StagedFile(const QString& target, const QString& tempTemplate = {},
                        Mode mode = Mode::KeepReplaced);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool open();
    // Appends bytes; false on a write error.
    bool write(const char* data, size_t size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), size_t(bytes.size())); }
    // Closes the temporary file, keeping it for commit(); false (and the temporary dropped)
    // when its bytes could not all be written.
    bool finish();
    // Finishes the temporary file and renames it over the target; false (and the target as
    // it was) when that fails.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();
    // The temporary file's descriptor while it is open (-1 otherwise), for a writer of its own;
    // write() and that writer are not mixed.
    int descriptor() const { return finished_ ? -1 : fd_; }
    // The system's error number of the last step that failed (errno), 0 when none did.
    int error() const { return error_; }

    // Removes the temporary file of every StagedFile of the process that is still being
    // written. Async-signal-safe: meant for a SIGINT or SIGTERM handler of a program that ends
    // right after it, so an interrupted transfer leaves no ".part" file behind.
    static void removeLiveFiles() noexcept;

  private:
    QByteArray target_, template_, temp_;
    Mode mode_;
    int fd_ = -1;
    bool finished_ = false;  // closed, waiting for commit()
    int slot_ = -1;          // where removeLiveFiles() finds temp_
    int error_ = 0;
};

}  // namespace zelkit::platform
