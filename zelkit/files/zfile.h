#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include <zelkit/frame/component.h>

namespace zelkit {

class ListModel;
class TextModel;

/// The file chores of a document editor: open and save dialogs for one file
/// type, saving and loading text and list boxes, copying folder trees, listing
/// files and folders, and a small current-document state. Dialogs go through
/// the platform's dialogs service. Attributes follow files/file_attributes.h.
///
/// Threads: the GUI thread: the file dialogs, and the message box that reports a failed save or
/// load, are modal and run the event loop until the user answers. The file and folder calls without
/// a dialog block on the file system only.
class ZELKIT_EXPORT zFile : public Component {
  public:
    zFile();
    ~zFile() override;

    /// File type of the dialogs with its dot (".txt"); the first dialog sets ".txt" when empty.
    QVariant Extension() const;
    void setExtension(const QVariant& v);  ///< Sets Extension().
    /// Path of the current document.
    QString Filename() const;
    void setFilename(const QString& v);  ///< Sets Filename().
    /// The current document has never been saved or loaded.
    bool IsNew() const;
    void setIsNew(bool v);  ///< Sets IsNew().
    /// The current document has unsaved changes (set by the host).
    bool IsModified() const;
    void setIsModified(bool v);  ///< Sets IsModified().

    /// Open dialog; on a choice sets the document state. False when cancelled.
    bool ShowLoadBox();
    /// Save dialog; on a choice sets the document state. False when cancelled.
    bool ShowSaveBox();
    /// Writes the text to sFilename, or to a path chosen in the save dialog when empty.
    bool SaveTextBox(TextModel& txtBox, const QString& sFilename);
    /// Replaces the text by a file's, or by a file chosen in the open dialog when empty.
    bool LoadTextBox(TextModel& txtBox, const QString& sFilename);
    /// Writes the items as a list file; False when cancelled or the file could not be written.
    bool SaveListBox(const ListModel& lstBox, const QString& sFilename);
    /// Appends a list file's items; False when cancelled or the file could not be opened.
    bool LoadListBox(ListModel& lstBox, const QString& sFilename);
    /// Appends a list file's raw fields; False when cancelled or the file could not be opened.
    bool LoadComboBox(ListModel& cboBox, const QString& sFilename);
    /// Resets the document state; returns an empty variant.
    QVariant NewFile();

    /// Copies the files matching FilePat, and optionally the folder tree, to
    /// dstPath. Both paths name folders, with or without a trailing separator.
    /// -1 when done, 0 after a failure reported in a message box (a missing
    /// source folder is one).
    int XCopy(const QString& srcPath, const QString& dstPath, const QString& FilePat = "*.*",
              bool IncludeSubDirs = true, bool Sobreescribir = true);
    /// Adds the full path of every file below StartDir, breadth first.
    void DirToListbox(const QString& StartDir, ListModel& objListbox);
    /// As above, for any target with an AddItem.
    void DirToListbox(const QString& StartDir, const std::function<void(const QString&)>& AddItem);
    /// Adds the names of the subfolders of Path; returns the names added.
    QVariant LoadListboxFromFolders(const QString& Path, ListModel& lstListBox);
    /// As above, for any target with an AddItem.
    QVariant LoadListboxFromFolders(const QString& Path,
                                    const std::function<void(const QString&)>& AddItem);
    /// True for an existing file (hidden and read-only too), or also folder when IsFolder.
    bool PathExists(const QString& Pathname, bool IsFolder = false);
    /// The part after the last separator; "" when there is none or it ends the path.
    QString GetFileName(const QString& sFullPath);
    /// Shows the folder in the desktop's file browser.
    void OpenFolder(const QString& sFolder);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// The surface always returns to 240 by 240 twips.
    void Resize() override;
    /// The surface's width in twips.
    int Width() const;
    int Height() const;  ///< The surface's height in twips.

  private:
    enum class DialogKind { Open, Save };
    bool chooseFile(DialogKind kind, QString& chosen);
    void documentChosen(const QString& path);
    int xcopy(const QString& srcPath, const QString& dstPath, const QString& pattern,
              bool includeSubDirs, bool overwrite, const QString& guardedDestination,
              QStringList& sourceChain);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
