#include <zelkit/frame/list_file_p.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers.h>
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
    // Where the next field starts.
    qsizetype position() const { return i_; }

    // The next field, a view into the text.
    QStringView next() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t')) ++i_;
        QStringView field;
        const qsizetype start = i_;
        if (i_ < t_.size() && t_[i_] == '"') {
            qsizetype lineEnd = t_.indexOf('\r', i_);
            if (lineEnd < 0) lineEnd = t_.size();
            const Quotes quotes = quotesAfter(i_ + 1, lineEnd);
            if (quotes.closing >= 0) {
                field = QStringView(t_).mid(i_ + 1, quotes.closing - i_ - 1);
                i_ = quotes.closing + 1;
            } else if (quotes.last <= i_) {
                // A quote with no other quote on its line runs to the end of that line.
                field = QStringView(t_).mid(i_ + 1, lineEnd - i_ - 1);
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
    QStringView plainField(qsizetype start) {
        i_ = start;
        while (i_ < t_.size() && !isDelimiter(t_[i_])) ++i_;
        return QStringView(t_).mid(start, i_ - start);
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

// Calls onField for each non-empty field, with the pending events run after each field read.
template <class OnField>
void forEachField(const QString& text, OnField onField, const std::function<void()>& afterField) {
    FieldReader reader(text);
    while (!reader.atEnd()) {
        const QStringView field = reader.next();
        if (afterField) afterField();
        if (!field.isEmpty()) onField(field);
    }
}

}  // namespace

bool readListFileText(const QString& path, QString& text) {
    // Read and decoded some lines at a time, so that a list of millions of lines is never held
    // as bytes and as text at once. A piece ends after a line feed, where the decoding of the
    // whole would split the bytes too, and never right before a byte order mark (a piece's
    // first mark would be taken as the file's).
    if (path.isEmpty()) return false;
    QFile f(platform::normalizePath(path));
    if (QFileInfo(f.fileName()).isDir() || !f.open(QIODevice::ReadOnly)) return false;
    QString out;
    out.reserve(qsizetype(std::max<qint64>(f.size(), 0)));
    const QByteArrayView bom("\xEF\xBB\xBF");
    QByteArray pending;
    for (bool end = false; !end;) {
        const QByteArray block = f.read(qint64(8) << 20);
        if (f.error() != QFileDevice::NoError) return false;
        end = block.isEmpty();
        pending += block;
        qsizetype cut = pending.size();
        if (!end) {
            const qsizetype last = pending.size() - bom.size() - 1;
            cut = last >= 0 ? pending.lastIndexOf('\n', last) : -1;
            while (cut >= 0 && QByteArrayView(pending).sliced(cut + 1).startsWith(bom))
                cut = cut > 0 ? pending.lastIndexOf('\n', cut - 1) : -1;
            ++cut;  // after the line feed; 0 when there is none to cut at yet
        }
        if (cut == 0) continue;
        platform::appendTextLines(out, QByteArrayView(pending).first(cut));
        pending.remove(0, cut);
    }
    text = std::move(out);
    return true;
}

QStringList readListFileFields(const QString& text) {
    QStringList out;
    forEachField(text, [&](QStringView f) { out << f.toString(); }, {});
    return out;
}

void forEachListItem(const QString& text, const std::function<void(QStringView)>& onItem,
                     const std::function<void()>& afterField) {
    QString converted;
    forEachField(
        text,
        [&](QStringView field) {
            // Most fields hold no "#": they skip the search for "##".
            if (field.contains(u'#')) {
                converted = ReplaceAll(field.toString(), "##", ",", Compare::Text);
                field = converted;
            }
            if (!field.contains(u'\n')) {
                onItem(field);
                return;
            }
            for (qsizetype from = 0; from <= field.size();) {
                qsizetype end = field.indexOf(u'\n', from);
                if (end < 0) end = field.size();
                if (end > from) onItem(field.mid(from, end - from));
                from = end + 1;
            }
        },
        afterField);
}

void LoadListFromFile(const QString& path, ListModel& list) {
    QString text;
    if (!readListFileText(path, text)) return;
    platform::ThrottledYield yield;
    forEachListItem(
        text, [&](QStringView item) { list.AddItem(item.toString()); }, yield);
}

QList<int> listFileItemLines(const QString& path) {
    QList<int> lines;
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) return lines;
    const QString text = platform::decodeTextLines(bytes);
    FieldReader reader(text);
    // Line ends before `upTo`, counted forward once: LF, CR LF and a lone CR each end a line.
    int line = 1;
    qsizetype counted = 0;
    auto lineAt = [&](qsizetype upTo) {
        for (; counted < upTo; ++counted) {
            const QChar c = text[counted];
            if (c == '\n' ||
                (c == '\r' && (counted + 1 >= text.size() || text[counted + 1] != '\n')))
                ++line;
        }
        return line;
    };
    while (!reader.atEnd()) {
        const int first = lineAt(reader.position());
        const QStringView field = reader.next();
        if (field.isEmpty()) continue;
        if (!field.contains('\n')) {
            lines << first;
            continue;
        }
        // As LoadListFromFile: one item for each non-empty piece between line feeds.
        int at = first;
        for (const QStringView piece : field.split('\n')) {
            if (!piece.isEmpty()) lines << at;
            ++at;
        }
    }
    return lines;
}

void LoadComboFromFile(const QString& path, ListModel& list) {
    QString text;
    if (!readListFileText(path, text)) return;
    platform::ThrottledYield yield;
    forEachField(
        text, [&](QStringView field) { list.AddItem(field.toString()); }, yield);
}

}  // namespace zelkit
