#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <optional>

namespace zelkit::platform {

// The host that every navigation-error page of the library's browsers links to. Page checks
// that look for a browser's own error page search for this name, so it lives in one place.
inline constexpr char kBrowserErrorHost[] = "errors.zelkit.invalid";

// The small page a browser engine shows when a navigation fails: it names the address and the
// reason, links to kBrowserErrorHost, and stays between 100 and 499 characters long.
ZELKIT_EXPORT QString browserErrorPage(const QString& url, const QString& reason);
// The reason an engine's error page gives, read from the page's markup as an engine serialises
// it; nothing when the markup is not such a page.
ZELKIT_EXPORT std::optional<QString> browserErrorReason(const QString& markup);

}  // namespace zelkit::platform
