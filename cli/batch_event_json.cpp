/*
 * Adds the keys common to batch events to an event's own fields.
 */
#include "batch_event_json.h"

namespace zelkit::cli {

QJsonObject batchEventRecord(const QString& event, int line, const QString& address,
                             QJsonObject fields) {
    // An equal key is replaced, so the event's name wins over a field called "event".
    fields.insert(QStringLiteral("event"), event);
    if (!address.isEmpty()) fields.insert(QStringLiteral("address"), address);
    if (line > 0) fields.insert(QStringLiteral("line"), line);
    return fields;
}

}  // namespace zelkit::cli
