/*
 * Turns the raw value of an input into the one its type holds. sanitizedInputValue picks a rule by
 * type: text-like types are edited, number and date types come back exactly as written or empty,
 * and a range is computed afresh from its attributes. The date checks build on one another, a date
 * on a month and a month on a year, each splitting its own part off the string and passing on the
 * rest.
 */
#include <zelkit/engines/lite_input_value_p.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

#include <zelkit/engines/lite_dom_p.h>

namespace zelkit::lite {

namespace {

bool isHtmlSpace(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

QString withoutLineBreaks(QString s) {
    s.remove('\r');
    s.remove('\n');
    return s;
}

QString stripped(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && isHtmlSpace(s[from])) ++from;
    while (to > from && isHtmlSpace(s[to - 1])) --to;
    return s.mid(from, to - from);
}

// A valid floating-point number of HTML ("-", digits, a fraction, an exponent; no "+", no
// white space), finite.
std::optional<double> parseNumber(const QString& s) {
    static const QRegularExpression re(
        QStringLiteral("\\A-?(?:[0-9]+(?:\\.[0-9]+)?|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?\\z"));
    if (!re.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    // "1e999" fits the pattern but overflows a double, so it counts as no number.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString numberText(double v) {
    if (v == 0) v = 0;  // no "-0"
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The digits `from`..`from + n` of `s` as a number, or -1 when they are not all digits.
int digits(const QString& s, qsizetype from, qsizetype n) {
    if (from + n > s.size()) return -1;
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        if (!s[i].isDigit() || s[i].unicode() > '9') return -1;
        v = v * 10 + (s[i].unicode() - '0');
    }
    return v;
}

// A year of four digits or more, above 0, then the rest of `s` from `*next`.
int parseYear(const QString& s, qsizetype* next) {
    qsizetype i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < 4) return -1;
    bool ok = false;
    const int year = s.left(i).toInt(&ok);
    if (!ok || year <= 0) return -1;
    *next = i;
    return year;
}

bool validMonth(const QString& s, int* year = nullptr, int* month = nullptr) {
    qsizetype i = 0;
    const int y = parseYear(s, &i);
    // Exactly "-MM" must follow the year: for "2024-05", i is 4 and the size 7. The size is
    // compared first, so s[i] exists when it is read.
    if (y < 0 || i + 3 != s.size() || s[i] != '-') return false;
    const int m = digits(s, i + 1, 2);
    if (m < 1 || m > 12) return false;
    if (year) *year = y;
    if (month) *month = m;
    return true;
}

bool validDate(const QString& s) {
    // The day is split off from the end because the year may have more than four digits:
    // "12024-02-29" gives "12024-02" and 29.
    if (s.size() < 10 || s[s.size() - 3] != '-') return false;
    int y = 0, m = 0;
    if (!validMonth(s.left(s.size() - 3), &y, &m)) return false;
    const int d = digits(s, s.size() - 2, 2);
    return d >= 1 && d <= QDate(y, m, 1).daysInMonth();
}

bool validTime(const QString& s) {
    if (s.size() < 5 || s[2] != ':') return false;
    const int h = digits(s, 0, 2), m = digits(s, 3, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    if (s.size() == 5) return true;
    if (s.size() < 8 || s[5] != ':') return false;
    const int sec = digits(s, 6, 2);
    if (sec < 0 || sec > 59) return false;
    if (s.size() == 8) return true;
    // What follows "hh:mm:ss.": "12:30:15.5" leaves 1 digit, while a bare "12:30:15." leaves 0 and
    // is refused.
    const qsizetype fraction = s.size() - 9;
    return s[8] == '.' && fraction >= 1 && fraction <= 3 && digits(s, 9, fraction) >= 0;
}

bool validWeek(const QString& s) {
    qsizetype i = 0;
    const int y = parseYear(s, &i);
    if (y < 0 || i + 4 != s.size() || s[i] != '-' || s[i + 1] != 'W') return false;
    const int w = digits(s, i + 2, 2);
    // A year has 53 weeks when it begins on a Thursday, or on a Wednesday in a leap year.
    const int firstDay = QDate(y, 1, 1).dayOfWeek();
    // 2015 began on a Thursday and 2020, a leap year, on a Wednesday, so both accept W53; 2021
    // began on a Friday and stops at W52.
    const bool long53 = firstDay == 4 || (firstDay == 3 && QDate::isLeapYear(y));
    return w >= 1 && w <= (long53 ? 53 : 52);
}

// A valid local date and time, "T" between them (Chromium takes no space there and keeps the
// value as written).
bool validDateTime(const QString& s) {
    const qsizetype t = s.indexOf('T');
    return t > 0 && validDate(s.left(t)) && validTime(s.mid(t + 1));
}

QString rangeValue(const Node* e, const QString& value) {
    const double minimum = parseNumber(e->attr("min")).value_or(0);
    // A maximum below the minimum is raised to it, which std::clamp needs: min 50 and max 10 leave
    // only 50.
    const double maximum = std::max(parseNumber(e->attr("max")).value_or(100), minimum);
    const auto parsed = parseNumber(value);
    double v = parsed ? *parsed : minimum + (maximum - minimum) / 2;
    v = std::clamp(v, minimum, maximum);
    const QString stepAttr = e->attr("step").trimmed();
    if (stepAttr.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0) {
        double step = parseNumber(stepAttr).value_or(1);
        if (step <= 0) step = 1;
        // Steps count from the minimum as written, else from the value as written.
        const double base =
            parseNumber(e->attr("min")).value_or(parseNumber(e->attr("value")).value_or(0));
        // The nearest step, up at a tie, within the maximum.
        double stepped = base + std::floor((v - base) / step + 0.5) * step;
        // With min 0, max 10 and step 4, the value 10 rounds up to 12 and falls back to 8.
        if (stepped > maximum) stepped -= step;
        // Possible when the base is not the minimum: without min, a value attribute of 7 and step
        // 10 take 0 to -3, then up to 7.
        if (stepped < minimum) stepped += step;
        v = std::clamp(stepped, minimum, maximum);
    }
    return numberText(v);
}

}  // namespace

QString sanitizedInputValue(const Node* e, const QString& type, const QString& value) {
    if (type == "text" || type == "search" || type == "tel" || type == "password")
        return withoutLineBreaks(value);
    if (type == "url") return stripped(withoutLineBreaks(value));
    if (type == "email") {
        const QString v = stripped(withoutLineBreaks(value));
        if (!e->hasAttr("multiple")) return v;
        QStringList parts = v.split(',');
        for (QString& p : parts) p = stripped(p);
        return parts.join(',');
    }
    if (type == "number") return parseNumber(value) ? value : QString();
    if (type == "range") return rangeValue(e, value);
    if (type == "color") {
        static const QRegularExpression re(QStringLiteral("\\A#[0-9a-fA-F]{6}\\z"));
        return re.match(value).hasMatch() ? value.toLower() : QStringLiteral("#000000");
    }
    if (type == "date") return validDate(value) ? value : QString();
    if (type == "month") return validMonth(value) ? value : QString();
    if (type == "week") return validWeek(value) ? value : QString();
    if (type == "time") return validTime(value) ? value : QString();
    if (type == "datetime-local") return validDateTime(value) ? value : QString();
    // Other types keep their value untouched. The names are compared by case, so `type` must come
    // in lower case for a rule to apply.
    return value;
}

}  // namespace zelkit::lite
