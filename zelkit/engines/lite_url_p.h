#pragma once

#include <QString>
#include <optional>

namespace zelkit::lite {

// An address read by the URL standard's parser, in the parts a browser's URL object shows
// ("http:", "user", "", "h:8080", "h", "8080", "/p", "?q", "#f").
struct UrlParts {
    QString href, origin, protocol, username, password, host, hostname, port, pathname, search,
        hash;
};

// Reads `input` against `base` (an absolute address; "" or one that does not parse is none) as
// the URL standard's parser does; none where the standard says parsing fails. `windows1252`: the
// query of a web address goes in that code page (the page's), as a browser sends it.
std::optional<UrlParts> parseUrl(const QString& input, const QString& base = {},
                                 bool windows1252 = false);

// parseUrl's href; a null string where parsing fails.
QString resolveUrl(const QString& input, const QString& base = {}, bool windows1252 = false);

}  // namespace zelkit::lite
