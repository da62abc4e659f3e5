#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <zelkit/platform/codepage.h>
#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

// Text to the bytes of the file code page (a character Windows-1252 cannot
// hold becomes "?").
ZELKIT_PRIVATE_EXPORT QByteArray encodeForFile(QStringView text);
// File bytes to text: UTF-8 when valid (a leading byte-order mark is dropped),
// otherwise Windows-1252.
QString decodeFile(const QByteArray& bytes);
// Text-file bytes to text, line by line: a line (up to and with its CR or LF) that is valid UTF-8
// is UTF-8, any other line Windows-1252, so one stray byte does not turn the whole file. A file of
// one encoding reads as decodeFile reads it; a leading byte-order mark is dropped.
ZELKIT_PRIVATE_EXPORT QString decodeTextLines(const QByteArray& bytes);
// decodeTextLines(bytes) appended to `text`, a valid UTF-8 piece decoded straight into it.
void appendTextLines(QString& text, QByteArrayView bytes);

QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(QStringView text);
// The character after a round trip through Windows-1252 ("?" when it has no place there).
QChar throughWindows1252(QChar c);

}  // namespace zelkit::platform
