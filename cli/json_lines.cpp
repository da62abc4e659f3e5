/*
 * Writes records as compact JSON, one a line; printJsonItems goes through printJsonLine, and an
 * empty list prints nothing.
 */
#include "json_lines.h"

#include <QJsonDocument>
#include <ostream>

namespace zelkit::cli {

void printJsonLine(Io& io, const QJsonObject& record) {
    io.out << QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

void printJsonItems(Io& io, const QStringList& items) {
    for (const QString& item : items) printJsonLine(io, {{"item", item}});
}

}  // namespace zelkit::cli
