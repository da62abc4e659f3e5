#include "platform/browser_error_page.h"

namespace zelkit::platform {

namespace {
// Long addresses or reasons are cut so the page keeps its size whatever failed.
QString shortened(const QString& text, int limit) {
    return text.size() <= limit ? text : text.left(limit - 3) + "...";
}
}  // namespace

QString browserErrorPage(const QString& url, const QString& reason) {
    const QString host = QString::fromLatin1(kBrowserErrorHost);
    return QStringLiteral(
               "<html><head><title>Navigation failed</title></head><body>"
               "<h1>This page could not be loaded</h1><p>%1</p><p>%2</p>"
               "<p><a href=\"http://%3/\">%3</a></p></body></html>")
        .arg(shortened(url, 100).toHtmlEscaped(), shortened(reason, 80).toHtmlEscaped(), host);
}

}  // namespace zelkit::platform
