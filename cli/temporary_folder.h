#pragma once

#include <QString>

namespace zelkit::cli {

// A folder of the tool's own under the temporary folder ($TMPDIR/zelkit-XXXXXX), removed with
// everything in it when this object goes, or by removeLiveFolders() when the tool is
// interrupted, so a batch stopped by Ctrl-C or SIGTERM leaves nothing behind.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }

    // Removes every live folder and what it holds. Async-signal-safe: for the SIGINT and
    // SIGTERM handler of the tool, which ends right after it.
    static void removeLiveFolders() noexcept;

  private:
    QString path_;
    int slot_ = -1;
};

}  // namespace zelkit::cli
