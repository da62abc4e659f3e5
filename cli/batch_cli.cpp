/*
 * Formats a batch event as one tab-separated line, escaping its address and fields so that they
 * stay separate.
 */
#include "batch_cli.h"

namespace zelkit::cli {

QString oneLine(QString text) {
    // Pairs go first, or one "\r\n" would come out as two marks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\r', QLatin1String("\\n"));
    text.replace(u'\t', QLatin1String("\\t"));
    return text;
}

QString batchEventLine(const BatchEvent& event) {
    QStringList line{event.name, QString::number(event.line), oneLine(event.address)};
    for (const QString& f : event.fields) line << oneLine(f);
    return line.join(u'\t');
}

}  // namespace zelkit::cli
