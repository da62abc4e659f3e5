/*
 * Stamps the three common keys onto an event's own fields; they go in last, so they replace a
 * field that bears the same name.
 */
#include "batch_event_json.h"

#include <QJsonValue>

namespace zelkit::cli {

QJsonObject batchEventRecord(const QString& event, int line, const QString& address,
                             QJsonObject fields) {
    fields.insert(QStringLiteral("event"), event);
    fields.insert(QStringLiteral("address"),
                  address.isEmpty() ? QJsonValue() : QJsonValue(address));
    fields.insert(QStringLiteral("line"), line > 0 ? QJsonValue(line) : QJsonValue());
    return fields;
}

}  // namespace zelkit::cli
