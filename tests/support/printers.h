#pragma once

// GoogleTest printers for Qt types, so failure messages show text instead of bytes. Every test
// source includes this file first (the support library forces it), so each type prints one way
// across a program.
#include <QtCore/qcontainerfwd.h>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);
