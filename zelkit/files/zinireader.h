#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <cstdint>
#include <memory>

#include <zelkit/frame/component.h>
#include <zelkit/frame/list_model.h>

namespace zelkit {

/// Reads INI-like files: the lines are loaded with the list-file reader (so a
/// comma splits a line, leading blanks and empty lines go, "##" becomes ","),
/// then sections and property values are looked up in them.
///
/// Threads: any thread, one thread at a time. OpenIniFile blocks on the file and lets pending
/// events of the calling thread run now and then while it reads a long one.
class ZELKIT_EXPORT zIniReader : public Component {
  public:
    zIniReader();
    ~zIniReader() override;

    /// Clears the lines and loads the file (a missing file leaves none).
    void OpenIniFile(const QString& sFilename);
    /// Appends to lstBox the lines between a line equal to sBeginSectionName
    /// and the next line equal to sEndSectionName (exact, whole lines).
    void ExtractSectionToListBox(const QString& sBeginSectionName, const QString& sEndSectionName,
                                 ListModel& lstBox);
    /// The value of the first line that contains the name (ignoring case), with
    /// continuation lines joined by CR LF up to a line holding "[" or "=".
    QString GetPropertyValue(const QString& sPropertyName);
    /// The 64-bit size of its two 32-bit halves (the low half unsigned).
    qint64 GetFileSize(int32_t& plngFileSizeHigh, int32_t& plngFileSizeLow);

    /// The lines loaded by OpenIniFile.
    const ListModel& lstContents() const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
