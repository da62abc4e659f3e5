#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>
#include <functional>

#include <zelkit/frame/text_search.h>

namespace zelkit {

class ListModel;

/// The text helpers every control shares.

/// Replaces every `findText` in `text`, left to right and without rescanning the inserted text.
/// An empty `findText` returns the text unchanged. `afterEach`, when given, runs after each
/// single replacement, before the next search.
ZELKIT_EXPORT QString ReplaceAll(const QString& text, const QString& findText,
                                 const QString& replacement, Compare mode = Compare::Exact,
                                 const std::function<void()>& afterEach = {});

/// Splits at `delimiter`: empty pieces between adjacent delimiters are kept, a trailing
/// delimiter adds none, an empty text gives none. `limit` -1 means no limit. An empty delimiter
/// gives the whole text as one piece.
ZELKIT_EXPORT QStringList SplitText(const QString& text, const QString& delimiter, int limit = -1,
                                    Compare mode = Compare::Exact);

/// Appends each non-empty piece of `text` (cut at `delimiter`) to `list`; with a `filter`, only
/// the pieces that contain it (ignoring case).
ZELKIT_EXPORT void SplitIntoList(const QString& text, const QString& delimiter, ListModel& list,
                                 const QString& filter = {});

/// Shuffles the list: one random swap per item, reseeding the random source before each.
ZELKIT_EXPORT void ShuffleList(ListModel& list);

}  // namespace zelkit
