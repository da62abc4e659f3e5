#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <memory>

#include <zelkit/frame/component.h>
#include <zelkit/frame/list_model.h>

namespace zelkit {

/// Named string settings kept in memory and saved to or loaded from a settings
/// file (a list file of entries "///NAME///value", one per line). Names are
/// case-insensitive; values are kept as given.
///
/// Threads: any thread, one thread at a time. SaveConfigFile and LoadConfigFile block on the file;
/// loading a long file lets pending events of the calling thread run now and then.
class ZELKIT_EXPORT zConfigFile : public Component {
  public:
    zConfigFile();
    ~zConfigFile() override;

    /// Removes every setting.
    QVariant ClearSettings();
    /// Writes every setting to the file, replacing it only once all was written.
    /// False when the file could not be written (the old file is then untouched).
    bool SaveConfigFile(const QString& sFilename);
    /// Replaces the settings by those of the file (a missing file leaves none).
    bool LoadConfigFile(const QString& sFilename);
    /// Sets a setting; always true. A name or value holding CR or LF is an
    /// invalid-argument error (5): the settings file has no way to keep it.
    bool WriteSetting(const QString& sField, const QString& sValue);
    /// The value of a setting, "" when it is not set.
    QString ReadSetting(const QString& sField);

    void InitProperties() override;

    /// The entries in their stored form, in the order they were first written.
    const ListModel& entries() const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
