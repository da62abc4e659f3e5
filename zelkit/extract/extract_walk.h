#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>

namespace zelkit {

/// The markers and options of an extraction walk: zParser's area codes, its rule codes, and
/// the rule options of each pass.
///
/// Threads: a plain value, free to copy between threads.
struct ExtractWalk {
    QString areaStart;    ///< the marker before the area
    QString areaEnd;      ///< the marker after the area
    QString ruleStart;    ///< the marker before each item
    QString ruleEnd;      ///< the marker after each item
    bool ruleIn = false;  ///< each item starts at its start marker, not after it
    int addChars = 0;     ///< characters added to each item's start (negative moves it back)
};

/// The outcome of a walk.
///
/// Threads: a plain value, free to copy between threads.
struct ExtractWalkResult {
    QStringList items;  ///< the items cut, in order (empty ones left out)
    /// The zParser message of the marker that was missing ("Inicio de Area No Encontrado",
    /// ...); "" when the walk ended normally, as it does when a rule marker is missing after
    /// an item was cut.
    QString missing;
};

/// Walks `page` with a zParser in the calling order its clients use: the area, then each item
/// until the area is used up.
ZELKIT_EXPORT ExtractWalkResult walkPage(const QString& page, const ExtractWalk& walk);

}  // namespace zelkit
