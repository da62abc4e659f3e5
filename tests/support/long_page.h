#pragma once

#include <QByteArray>

namespace zktest {

// `unit` repeated until the page is at least `size` bytes long.
inline QByteArray longPage(const QByteArray& unit, qsizetype size) {
    QByteArray page;
    while (page.size() < size) page += unit;
    return page;
}

}  // namespace zktest
