#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>
#include <memory>

#include <zelkit/frame/component.h>
#include <zelkit/frame/event.h>

namespace zelkit {

/// Packs the plain files of a folder into a project: a data file holding their
/// bytes one after another and an index file (the data file's name plus a
/// second extension) of 128-byte slots, one per file:
///   offset 0      4 bytes  length, little-endian signed
///   offset 4      2 bytes  n, the byte length of the name, little-endian
///   offset 6      n bytes  the name without folder, in the file code page
///   offset 6 + n  4 bytes  1-based start in the data file, little-endian signed
///   then zero bytes up to the next slot; the last slot is not padded.
/// Contents move in 1024-byte blocks and are never held whole in memory.
///
/// Threads: any thread, one thread at a time. SaveProject and OpenProject block until the project
/// is written or unpacked, letting pending events of the calling thread run between blocks, so a
/// window stays live.
class ZELKIT_EXPORT zProject : public Component {
  public:
    zProject();
    ~zProject() override;

    /// Writes the project of sSourceFolder's plain files (the project's own two
    /// files left out) and, when asked, deletes the packed files afterwards.
    /// The old project is replaced only once the new one is complete. Raises
    /// the platform's file errors; a name over 118 bytes or a file of 2 GiB or
    /// more fails before anything of that file is written.
    void SaveProject(const QString& sSourceFolder, const QString& sDestinationFile,
                     const QString& sSecondExtension, bool blnDeleteFilesAftersaving);
    /// Unpacks a project into sDestinationFolder (created when missing). A
    /// missing data or index file raises ProjectFileNotFound and changes
    /// nothing; a damaged or hostile index (a name that leaves the folder or is
    /// too long for the file system, lengths past the end of the data file), or
    /// a name held in the folder by anything but a writable file or a link,
    /// raises an error before any file is written. Files are written under
    /// temporary names and renamed into place once all are complete, so an
    /// existing entry is never written through: a link is replaced, not followed.
    void OpenProject(const QString& sFilename, const QString& sSecondExtension,
                     const QString& sDestinationFolder);
    /// Deletes the plain files of sFolder (hidden files and subfolders stay);
    /// with blnDeleteFolder the emptied folder is removed too. Reports nothing.
    void DeleteFilesFromFolder(const QString& sFolder, bool blnDeleteFolder);

    /// Raised with the path of the project file that was missing.
    Event<const QString&> ProjectFileNotFound;

  private:
    void deleteFiles(const QString& folder, const QStringList& names);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
