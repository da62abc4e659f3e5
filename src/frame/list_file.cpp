#include "frame/list_file.h"

#include "frame/error.h"
#include "frame/list_model.h"
#include "frame/text_helpers.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/yield.h"

namespace zelkit {

QByteArray listFileBytes(const QStringList& items) {
    QString text;
    for (const QString& item : items) {
        text += ReplaceAll(item, ",", "##", Compare::Text);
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
        if (i_ < t_.size() && t_[i_] == '"') {
            ++i_;
            const qsizetype close = t_.indexOf('"', i_);
            const qsizetype lineEnd = t_.indexOf('\r', i_);
            if (close >= 0 && (lineEnd < 0 || close < lineEnd)) {
                field = t_.mid(i_, close - i_);
                i_ = close + 1;
            } else {
                // An unclosed quote ends at the end of its line.
                const qsizetype end = lineEnd < 0 ? t_.size() : lineEnd;
                field = t_.mid(i_, end - i_);
                i_ = end;
            }
            skipToDelimiter();
        } else {
            const qsizetype start = i_;
            while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\r') ++i_;
            field = t_.mid(start, i_ - start);
        }
        consumeDelimiter();
        return field;
    }

  private:
    void skipToDelimiter() {
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\r') ++i_;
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
        const QString field = ReplaceAll(raw, "##", ",", Compare::Text);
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
