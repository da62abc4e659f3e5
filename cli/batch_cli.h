#pragma once

#include <QString>
#include <QStringList>

#include "cli.h"

namespace zelkit {
class zBrowser;
}

namespace zelkit::cli {

// Saves the form values file of the page loaded in `browser` to `file`; prints why on stderr
// and returns 1 when nothing could be saved, else 0.
int saveFormValuesTo(zBrowser& browser, const QString& file, Io& io);

// One event of a batch run and where it came from.
struct BatchEvent {
    QString name;
    int line = 0;        // the script's line in its file; 0 before the first line
    QString address;     // the site's address; "" before the first navigation
    QStringList fields;  // the event's own fields
};

// A text as one field of an output line: line breaks written as \n, tabs as \t.
QString oneLine(QString text);
// The event as `zelkit batch` prints it: name, line, address, then its fields, tab-separated.
QString batchEventLine(const BatchEvent& event);

}  // namespace zelkit::cli
