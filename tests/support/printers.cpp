/*
 * Prints Qt strings, byte arrays and lists in quotes, so that empty values and spaces at the ends
 * show in failure messages.
 */
#include "support/printers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    // Text as it is; other bytes (a NUL, a control character) as \xNN.
    static const char* const hex = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The unsigned value keeps bytes from 0x80 up as they are, so UTF-8 text stays readable,
        // while a newline becomes \x0a.
        if (b >= 0x20 && b != 0x7f) {
            *os << c;
        } else {
            *os << "\\x" << hex[b >> 4] << hex[b & 15];
        }
    }
    *os << '"';
}

void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(list[i], os);
    }
    *os << '}';
}
