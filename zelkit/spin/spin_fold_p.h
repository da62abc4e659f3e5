#pragma once

#include <QString>
#include <QStringView>

namespace zelkit {

// `text` case-folded one UTF-16 unit at a time, the way Qt's case-insensitive
// comparison folds it (a low surrogate with the code point of its pair), so
// that two texts of one length are equal ignoring case exactly when their
// folded forms are equal.
QString foldedForCompare(QStringView text);

// Whether two texts of the same length are equal ignoring case, as Qt's
// case-insensitive comparison decides. `examined` grows by the characters the
// comparison went over.
bool sameIgnoringCase(QStringView a, QStringView b, qint64& examined);

}  // namespace zelkit
