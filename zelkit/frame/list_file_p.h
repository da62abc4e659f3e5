#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

#include <zelkit/platform/private_export_p.h>

namespace zelkit {

class ListModel;

// The list file: one item a line, every line ended by CR LF, each comma of an
// item written as "##". Reading takes comma-separated fields (a field ends at a
// comma or at CR / CR LF; blanks before it are skipped) and turns "##" back
// into ",". A field that opens a double quote is quoted when a later quote on
// its line stands right before a comma or the line end: it runs to the first
// such quote and loses the two quotes. With no other quote on its line it runs
// to the line end without its opening quote; otherwise its quotes are data.
// Loaders append; they never clear the target first.

// Writes the list; true when the whole file was written. Callers that follow
// the platform's rule ignore the result (a failure writes nothing and reports nothing).
// An item the reader would not give back as written (leading blanks, a leading
// quote it would take away) is written between quotes, so every item without
// a line break, other than "" and items holding "##", reads back as it was.
bool SaveListToFile(const QString& path, const ListModel& list);
// The bytes SaveListToFile writes for these items.
ZELKIT_PRIVATE_EXPORT QByteArray listFileBytes(const QStringList& items);
// Appends the items of a list file (a missing file adds nothing). An item with
// line feeds becomes one item per non-empty line. Pending events run while it reads.
ZELKIT_PRIVATE_EXPORT void LoadListFromFile(const QString& path, ListModel& list);
// The line of the file (from 1) each item LoadListFromFile adds begins on, in the same order.
QList<int> listFileItemLines(const QString& path);
// As LoadListFromFile, without the "##" conversion and the line-feed split.
void LoadComboFromFile(const QString& path, ListModel& list);

// The text of a list file, decoded as LoadListFromFile reads it; false when it cannot be read.
ZELKIT_PRIVATE_EXPORT bool readListFileText(const QString& path, QString& text);

// Calls onItem with each item LoadListFromFile would add from list-file text, in order: a
// view into the text, or (for a field the "##" conversion changed) into a string that lasts
// only for the call. afterField, when given, runs after each field is read.
ZELKIT_PRIVATE_EXPORT void forEachListItem(const QString& text,
                                           const std::function<void(QStringView)>& onItem,
                                           const std::function<void()>& afterField = {});

// The raw non-empty fields of list-file text, as read before any conversion.
QStringList readListFileFields(const QString& text);

}  // namespace zelkit
