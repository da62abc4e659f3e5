#pragma once

#include <zelkit/zelkit_export.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace zelkit {

/// The persisted property store a control reads from and writes to when its
/// host loads or saves a design. Names keep the order of their first write.
///
/// Threads: a plain value, used from one thread at a time. No call blocks.
class ZELKIT_EXPORT PropertyBag {
  public:
    /// The stored value of `name`, or `defaultValue` when nothing is stored.
    QVariant read(const QString& name, const QVariant& defaultValue = {}) const;
    /// Stores `value` under `name`; a value equal to its default is not stored
    /// (and a value stored before under that name is dropped).
    void write(const QString& name, const QVariant& value, const QVariant& defaultValue = {});

    /// Whether a value is stored under `name`.
    bool contains(const QString& name) const;
    /// The stored names, in the order of their first write.
    QStringList names() const;
    /// Removes every stored value.
    void clear() { entries_.clear(); }

    /// A JSON document a host can keep in a file: [["Name", value], ...].
    QByteArray toJson() const;
    /// Replaces the contents by a document made by toJson; false when it is not one.
    bool fromJson(const QByteArray& json);

  private:
    std::vector<std::pair<QString, QVariant>> entries_;
};

}  // namespace zelkit
