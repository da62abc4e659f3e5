#include <zelkit/frame/list_file_p.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers_p.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/yield_p.h>

namespace zelkit {

namespace {

// The line written for an item. A line the reader would not give back as it
// stands (leading blanks, which the reader skips; a leading quote, which it
// takes as opening a quoted field) is written between quotes: the reader then
// takes everything up to the quote before the line end. Items with a line break
// cannot be kept as one line at all and are written as they are.
QString listFileLine(const QString& item) {
    const QString line = ReplaceAll(item, ",", "##", Compare::Text);
    if (line.isEmpty() || line.contains('\r') || line.contains('\n')) return line;
    const QChar first = line.front();
    if (first != ' ' && first != '\t' && first != '"') return line;
    if (readListFileFields(line) == QStringList{line}) return line;
    return '"' + line + '"';
}

}  // namespace

QByteArray listFileBytes(const QStringList& items) {
    QString text;
    for (const QString& item : items) {
        text += listFileLine(item);
        text += "\r\n";
    }
    return platform::encodeForFile(text);
}

bool SaveListToFile(const QString& path, const ListModel& list) {
    return platform::writeWholeFile(path, listFileBytes(list.items())) == 0;
}

namespace {

// Walks list-file text field by field.
class FieldReader {
  public:
    explicit FieldReader(const QString& text) : t_(text) {}
    bool atEnd() const { return i_ >= t_.size(); }

    QString next() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t')) ++i_;
        QString field;
        const qsizetype start = i_;
        if (i_ < t_.size() && t_[i_] == '"') {
            qsizetype lineEnd = t_.indexOf('\r', i_);
            if (lineEnd < 0) lineEnd = t_.size();
            const Quotes quotes = quotesAfter(i_ + 1, lineEnd);
            if (quotes.closing >= 0) {
                field = t_.mid(i_ + 1, quotes.closing - i_ - 1);
                i_ = quotes.closing + 1;
            } else if (quotes.last <= i_) {
                // A quote with no other quote on its line runs to the end of that line.
                field = t_.mid(i_ + 1, lineEnd - i_ - 1);
                i_ = lineEnd;
            } else {
                // Quotes that close nowhere are data, and the field is a plain one.
                field = plainField(start);
            }
        } else {
            field = plainField(start);
        }
        consumeDelimiter();
        return field;
    }

  private:
    static bool isDelimiter(QChar c) { return c == ',' || c == '\r'; }
    // The quotes on a line from a position on: `closing` is the first one right
    // before a delimiter or the line end (the one that closes a quoted field),
    // `last` the last one seen; -1 for none.
    struct Quotes {
        qsizetype closing = -1;
        qsizetype last = -1;
    };
    // Fields are read forward, so the last scan of a line answers for every
    // later start up to its closing quote: each line is scanned about once.
    Quotes quotesAfter(qsizetype from, qsizetype lineEnd) {
        const bool known = lineEnd == scannedLineEnd_ && from >= scannedFrom_ &&
                           (scanned_.closing < 0 || from <= scanned_.closing);
        if (!known) {
            scannedFrom_ = from;
            scannedLineEnd_ = lineEnd;
            scanned_ = {};
            for (qsizetype q = from; q < lineEnd; ++q) {
                if (t_[q] != '"') continue;
                scanned_.last = q;
                if (q + 1 == lineEnd || isDelimiter(t_[q + 1])) {
                    scanned_.closing = q;
                    break;
                }
            }
        }
        return scanned_;
    }
    QString plainField(qsizetype start) {
        i_ = start;
        while (i_ < t_.size() && !isDelimiter(t_[i_])) ++i_;
        return t_.mid(start, i_ - start);
    }
    void consumeDelimiter() {
        if (i_ >= t_.size()) return;
        if (t_[i_] == ',') {
            ++i_;
        } else if (t_[i_] == '\r') {
            ++i_;
            if (i_ < t_.size() && t_[i_] == '\n') ++i_;
        }
    }
    const QString& t_;
    qsizetype i_ = 0;
    qsizetype scannedFrom_ = -1, scannedLineEnd_ = -1;
    Quotes scanned_;
};

template <class OnField>
void readFields(const QString& path, OnField onField) {
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) return;
    const QString text = platform::decodeFile(bytes);
    FieldReader reader(text);
    platform::ThrottledYield yield;
    while (!reader.atEnd()) {
        QString field = reader.next();
        yield();
        if (!field.isEmpty()) onField(field);
    }
}

}  // namespace

QStringList readListFileFields(const QString& text) {
    QStringList out;
    FieldReader reader(text);
    while (!reader.atEnd()) {
        QString f = reader.next();
        if (!f.isEmpty()) out << f;
    }
    return out;
}

void LoadListFromFile(const QString& path, ListModel& list) {
    readFields(path, [&](const QString& raw) {
        // Most fields hold no "#": they skip the search for "##".
        const QString field = raw.contains(u'#') ? ReplaceAll(raw, "##", ",", Compare::Text) : raw;
        if (field.contains('\n')) {
            SplitIntoList(field, "\n", list, QString());
        } else {
            list.AddItem(field);
        }
    });
}

void LoadComboFromFile(const QString& path, ListModel& list) {
    readFields(path, [&](const QString& field) { list.AddItem(field); });
}

}  // namespace zelkit
