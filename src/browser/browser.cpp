/*
 * Creates browser engines by name and keeps a registry of the live ones, which anyBrowserBusy
 * polls. The Browser constructor and destructor maintain that registry, which holds plain pointers
 * and owns nothing. Qt WebEngine is compiled in when its header is found, and createBrowser also
 * asks webEngineUsable at run time before it makes one.
 */
#include "browser/browser.h"

#include "browser/lite_browser.h"
#include "frame/error.h"

#include <vector>

#if __has_include(<QWebEngineView>)
#include "browser/webengine_browser.h"
#define ZK_HAVE_WEBENGINE 1
#endif

namespace zelkit::platform {

namespace {
// Every browser alive, on the one thread browsers run on.
std::vector<Browser*>& liveBrowsers() {
    static std::vector<Browser*> browsers;
    return browsers;
}
}  // namespace

Browser::Browser() {
    liveBrowsers().push_back(this);
}

Browser::~Browser() {
    // Removing the pointer here keeps anyBrowserBusy from calling Busy on a destroyed browser.
    std::erase(liveBrowsers(), this);
}

bool anyBrowserBusy() {
    for (Browser* b : liveBrowsers())
        if (b->Busy()) return true;
    return false;
}

QString withWebScheme(const QString& url) {
    const QString u = url.trimmed();
    if (u.isEmpty() || u.contains(QLatin1String("://")) ||
        u.startsWith(QLatin1String("about:"), Qt::CaseInsensitive) ||
        u.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
        return u;
    return QStringLiteral("http://") + u;
}

QStringList browserEngines() {
#ifdef ZK_HAVE_WEBENGINE
    return {QStringLiteral("lite"), QStringLiteral("webengine")};
#else
    return {QStringLiteral("lite")};
#endif
}

bool webEngineUsable(QString* reason) {
#ifdef ZK_HAVE_WEBENGINE
    return webengine::usable(reason);
#else
    if (reason) *reason = QStringLiteral("this build has no Qt WebEngine");
    return false;
#endif
}

std::unique_ptr<Browser> createBrowser(const QString& engine) {
    // Trimmed and lower-cased, so " WebEngine " selects webengine; an empty name means lite.
    const QString e = engine.trimmed().toLower();
    if (e.isEmpty() || e == "lite") return std::make_unique<lite::LiteBrowser>();
    if (e == "webengine") {
        QString reason;
        if (!webEngineUsable(&reason))
            throw Error(ErrorCode::InvalidArgument, "the webengine browser cannot run: " + reason);
#ifdef ZK_HAVE_WEBENGINE
        return std::make_unique<webengine::WebEngineBrowser>();
#endif
    }
    throw Error(ErrorCode::InvalidArgument,
                "unknown browser engine \"" + engine + "\" (lite or webengine)");
}

}  // namespace zelkit::platform
