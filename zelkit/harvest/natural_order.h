#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>

namespace zelkit {

/// Natural order, as the results lists sort: letters compare ignoring case, each run of ASCII
/// digits by its value ("item2" before "item10"). Returns -1, 0 or 1.
ZELKIT_EXPORT int compareNaturally(const QString& a, const QString& b);

/// Sorts the items into natural order, stably (items that compare equal keep their order), in
/// time and memory in proportion to the list: fit for lists of millions of lines.
ZELKIT_EXPORT void sortNaturally(QStringList& items);

}  // namespace zelkit
