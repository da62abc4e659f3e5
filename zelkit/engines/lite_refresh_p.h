#pragma once

#include <QString>
#include <optional>

namespace zelkit::lite {

class Dom;

// A page's request to load an address after a delay: <meta http-equiv="refresh">.
struct Refresh {
    int delaySeconds = 0;
    QString url;  // absolute; the page's own address when the refresh names none
};

// The refresh of the first such <meta> whose content reads as one ("5", "0; url=/next",
// "3, URL='x'"), as browsers read it; none when the page asks for none.
std::optional<Refresh> pageRefresh(const Dom& dom);
// The refresh `content` asks for, relative addresses left as written (empty: the page itself).
std::optional<Refresh> parseRefresh(const QString& content);

}  // namespace zelkit::lite
