#include <zelkit/platform/browser_error_page_p.h>

namespace zelkit::platform {

namespace {

// The reason's share of the page: room for curl's code and its longest messages.
constexpr int kReasonLimit = 150;

// One character as the page's markup holds it, escaped as a browser serialises text.
QString escaped(const QString& text, qsizetype& i) {
    const QChar c = text[i];
    switch (c.unicode()) {
        case '&':
            return QStringLiteral("&amp;");
        case '<':
            return QStringLiteral("&lt;");
        case '>':
            return QStringLiteral("&gt;");
        case '"':
            return QStringLiteral("&quot;");
        case 0xA0:
            return QStringLiteral("&nbsp;");
        default:
            break;
    }
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return text.mid(i++, 2);  // a pair is one character: never cut between its halves
    return QString(c);
}

// The text escaped, and cut so that its markup takes at most `limit` characters: the cut comes
// after escaping (an address full of "&" grows fivefold) and never splits an entity.
QString escapedWithin(const QString& text, int limit) {
    QString out;
    qsizetype cutAt = -1;  // where the markup ends when "..." must follow
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString piece = escaped(text, i);
        if (cutAt < 0 && out.size() + piece.size() > limit - 3) cutAt = out.size();
        out += piece;
        if (out.size() > limit) return out.left(cutAt) + QStringLiteral("...");
    }
    return out;
}

}  // namespace

QString browserErrorPage(const QString& url, const QString& reason) {
    const QString host = QString::fromLatin1(kBrowserErrorHost);
    return QStringLiteral(
               "<html><head><title>Navigation failed</title></head><body>"
               "<h1>This page could not be loaded</h1><p>%1</p><p>%2</p>"
               "<p><a href=\"http://%3/\">%3</a></p></body></html>")
        .arg(escapedWithin(url, 100), escapedWithin(reason, kReasonLimit), host);
}

std::optional<QString> browserErrorReason(const QString& markup) {
    // The page is small and links to the error host; its reason is the second paragraph.
    if (markup.size() >= 500 || !markup.contains(QLatin1String(kBrowserErrorHost))) return {};
    const QString open = QStringLiteral("<p>"), close = QStringLiteral("</p>");
    const qsizetype first = markup.indexOf(open);
    const qsizetype second = first < 0 ? -1 : markup.indexOf(open, first + open.size());
    const qsizetype end = second < 0 ? -1 : markup.indexOf(close, second);
    if (end < 0) return {};
    QString reason = markup.mid(second + open.size(), end - second - open.size());
    reason.replace(QLatin1String("&lt;"), QLatin1String("<"));
    reason.replace(QLatin1String("&gt;"), QLatin1String(">"));
    reason.replace(QLatin1String("&quot;"), QLatin1String("\""));
    reason.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    reason.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return reason;
}

}  // namespace zelkit::platform
