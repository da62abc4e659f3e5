/*
 * Finds the delay and target address of a page's meta refresh. pageRefresh tries the meta elements
 * in the order the Dom lists them, hands each candidate's content to parseRefresh and makes the
 * address of the first readable one absolute. parseRefresh moves one index from left to right over
 * delay, separator and address; an empty address passes between the two as the sign for the page
 * itself.
 */
#include <zelkit/engines/lite_refresh_p.h>

#include <zelkit/engines/lite_dom_p.h>

namespace zelkit::lite {

namespace {

bool isSpace(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<Refresh> parseRefresh(const QString& content) {
    qsizetype i = 0;
    const qsizetype n = content.size();
    auto skipSpaces = [&] {
        while (i < n && isSpace(content[i])) ++i;
    };
    skipSpaces();
    const qsizetype digitsFrom = i;
    while (i < n && content[i] >= '0' && content[i] <= '9') ++i;
    // Without digits only a leading "." goes on, so ".5" means a delay of 0; "5.7" means 5, as the
    // fraction is skipped below.
    if (i == digitsFrom && (i == n || content[i] != '.')) return std::nullopt;
    Refresh r;
    bool ok = true;
    const qint64 seconds =
        i == digitsFrom ? 0 : content.mid(digitsFrom, i - digitsFrom).toLongLong(&ok);
    // A delay beyond a day is as good as none; browsers clamp it too.
    r.delaySeconds = ok ? int(std::min<qint64>(seconds, 86'400)) : 86'400;
    while (i < n && ((content[i] >= '0' && content[i] <= '9') || content[i] == '.')) ++i;
    if (i < n) {
        if (!isSpace(content[i]) && content[i] != ';' && content[i] != ',') return std::nullopt;
        skipSpaces();
        if (i < n && (content[i] == ';' || content[i] == ',')) ++i;
        skipSpaces();
    }
    if (i == n) return r;
    QString url = content.mid(i);
    if (url.size() >= 3 && url.left(3).compare(QLatin1String("url"), Qt::CaseInsensitive) == 0) {
        qsizetype j = 3;
        while (j < url.size() && isSpace(url[j])) ++j;
        // Only "url" followed by "=" is cut off; "urls/a" stays a whole address.
        if (j < url.size() && url[j] == '=') {
            ++j;
            while (j < url.size() && isSpace(url[j])) ++j;
            url = url.mid(j);
        }
    }
    if (!url.isEmpty() && (url[0] == '"' || url[0] == '\'')) {
        const qsizetype end = url.indexOf(url[0], 1);
        // For 'x' in quotes, end is 2, which takes 1 character; an unclosed quote takes all the
        // rest.
        url = url.mid(1, end < 0 ? -1 : end - 1);
    }
    r.url = url;
    return r;
}

std::optional<Refresh> pageRefresh(const Dom& dom) {
    for (const Node* e : dom.all()) {
        if (!e->is("meta") || !e->hasAttr("content")) continue;
        if (e->attr("http-equiv")
                .trimmed()
                .compare(QLatin1String("refresh"), Qt::CaseInsensitive) != 0)
            continue;
        auto r = parseRefresh(e->attr("content"));
        if (!r) continue;
        r->url = r->url.isEmpty() ? dom.url() : dom.resolve(r->url);
        return r;
    }
    return std::nullopt;
}

}  // namespace zelkit::lite
