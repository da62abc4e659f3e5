#pragma once

#include <QString>

namespace zelkit::lite {

struct Node;

// An input's value as its type keeps it (the value sanitization of HTML's input types, as
// Chromium applies it): line breaks leave text fields; e-mail and URL fields also lose leading
// and trailing white space; number, date and time fields keep only a valid value; a range
// keeps a number within its minimum, maximum and step; a colour is #rrggbb in small letters.
QString sanitizedInputValue(const Node* input, const QString& type, const QString& value);

}  // namespace zelkit::lite
