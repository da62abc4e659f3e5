#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <optional>

#include <zelkit/browser/zbrowser.h>

namespace zelkit {

class FormPage;

/// Form values files of a zBrowser: the fields of its page saved as "name,value" lines, and
/// such a file read back to fill the fields of the current page. A value "#CHECK#" clicks the
/// element of that name, a value "#COMBO#" hands the list of that name to the host
/// (zBrowser::ReadingCombo); every other value is offered to the host before it is written
/// (zBrowser::ReadingSavedValues answered in zBrowser::ReplacementValue).
///
/// Threads: the thread of its browser (the GUI thread for a zBrowser). Reading a file lets pending
/// events run once before it fills the page; a failed save is reported in a modal message box.
class ZELKIT_EXPORT FormValuesFile {
  public:
    /// The form values files of the browser control's page.
    explicit FormValuesFile(zBrowser& browser);
    /// Of a page reached through the calls form values need (inside the library).
    explicit FormValuesFile(FormPage& page) : page_(page) {}

    /// Writes every field of the page, then a line holding a single comma. The file is readable
    /// by its owner only (it holds what the user typed). Any failure shows "Error while saving
    /// values." and ends the save.
    void SaveFormValues(const QString& sFilename);
    /// Fills the page from the file and keeps the file's entries in zBrowser::FormValues().
    void LoadFormValues(const QString& sFilename);
    /// Reads the file (clicks and list hand-overs on the way), fills the page, and returns the
    /// entries (column 0 empty, entries from column 1); nothing when the file does not exist or
    /// the user aborted after an error.
    std::optional<FieldTable> ReadHTMLVals(QString& Filename);

    /// The file a form values file name stands for: a relative name lies in the library's
    /// folder (the process's current folder is left alone).
    static QString resolve(const QString& name);

  private:
    FormPage& page_;
};

}  // namespace zelkit
