/*
 * Keeps the list of browser engines, makes browsers from it, and supplies element-by-element
 * versions of the document's bulk reads and writes. The lite engine is built in; others are
 * registered with a maker, or offered with a loader that runs at the first lookup and has to
 * register the engine under the same name. Creating, loading and checking an engine go through
 * findEngine, which remembers a failed load. The lists have no lock, so calls belong on the one
 * thread browsers run on.
 */
#include <zelkit/engines/browser.h>

#include <zelkit/engines/engine_offer_p.h>
#include <zelkit/engines/lite_browser_p.h>
#include <zelkit/frame/error.h>

#include <vector>

namespace zelkit::platform {

namespace {
// Every browser alive, on the one thread browsers run on.
std::vector<Browser*>& liveBrowsers() {
    static std::vector<Browser*> browsers;
    return browsers;
}

struct EngineEntry {
    QString name;
    BrowserMaker make;
    BrowserUsable usable;
};

// The engines beside lite that libraries linked into this program offer.
std::vector<EngineEntry>& registeredEngines() {
    // Built on first use, so an engine may be registered during static initialisation whatever the
    // order.
    static std::vector<EngineEntry> engines;
    return engines;
}

// An offer is found by name; tried marks that load has run, and failure then holds the reason
// given to later callers.
struct OfferedEngine {
    QString name;
    BrowserEngineLoader load;
    bool tried = false;
    QString failure;
};

// The engines a library registers once loaded, and what loading them gave. The library offers
// its own webengine engine, whose library (and Qt WebEngine with it) a program then loads only
// when it first asks for that engine.
std::vector<OfferedEngine>& offeredEngines() {
    static std::vector<OfferedEngine> engines = [] {
        std::vector<OfferedEngine> builtIn;
#ifdef ZK_WEBENGINE_LIBRARY
        builtIn.push_back({.name = QStringLiteral("webengine"),
                           .load =
                               [](QString* reason) {
                                   const bool ok = loadEngineLibrary(
                                       QStringLiteral(ZK_WEBENGINE_LIBRARY), reason);
#ifdef ZK_WEBENGINE_PACKAGE
                                   // Installed from packages, the engine is a package of its own.
                                   if (!ok && reason && reason->contains(u"was not found"))
                                       *reason += QStringLiteral(
                                           "; it comes with the package " ZK_WEBENGINE_PACKAGE);
#endif
                                   return ok;
                               },
                           .tried = false,
                           .failure = {}});
#endif
        return builtIn;
    }();
    return engines;
}

// The pointer goes into the vector, so a later registration may leave it dangling; use it before
// anything else registers.
const EngineEntry* registeredEngine(const QString& name) {
    for (const EngineEntry& e : registeredEngines())
        if (e.name == name) return &e;
    return nullptr;
}

// The registered engine, loading the library that offers it on first use; `reason` says why
// an offered engine is missing.
const EngineEntry* findEngine(const QString& name, QString* reason = nullptr) {
    if (const EngineEntry* e = registeredEngine(name)) return e;
    for (OfferedEngine& o : offeredEngines()) {
        if (o.name != name) continue;
        if (!o.tried) {
            // Set before loading, so a failed load is not repeated; later lookups go straight to
            // the stored failure.
            o.tried = true;
            // A loader that succeeds must also have registered this name, hence the second lookup;
            // true alone is not enough.
            if (o.load(&o.failure) && registeredEngine(name)) return registeredEngine(name);
            if (o.failure.isEmpty())
                o.failure = QStringLiteral("its library did not register the engine");
        }
        if (reason) *reason = o.failure;
        return nullptr;
    }
    // An unknown name leaves reason untouched, which is how callers tell it from an engine that
    // failed to load.
    return nullptr;
}

QString notBuilt(const QString& name) {
    return QStringLiteral(
               "this build of the library has no %1 engine (Qt WebEngine was not "
               "found when it was built)")
        .arg(name);
}
}  // namespace

void registerBrowserEngine(const QString& name, BrowserMaker make, BrowserUsable usable) {
    // The first registration of a name wins; a repeat is ignored.
    if (registeredEngine(name)) return;
    registeredEngines().push_back({name, std::move(make), std::move(usable)});
}

void offerBrowserEngine(const QString& name, BrowserEngineLoader load) {
    for (const OfferedEngine& o : offeredEngines())
        if (o.name == name) return;
    offeredEngines().push_back(
        {.name = name, .load = std::move(load), .tried = false, .failure = {}});
}

std::vector<std::pair<QString, QString>> BrowserDocument::tagNamesAndNames() {
    std::vector<std::pair<QString, QString>> out;
    const int n = allLength();
    out.reserve(size_t(n));
    for (int e = 0; e < n; ++e) out.emplace_back(tagName(e), name(e));
    return out;
}

std::vector<BrowserFormControl> BrowserDocument::formControls(int form) {
    std::vector<BrowserFormControl> out;
    const int n = formLength(form);
    for (int i = 0; i < n; ++i) {
        // i counts within the form, while e is the element's index in the document, which name,
        // value and type take.
        const int e = formElement(form, i);
        out.push_back({e, name(e), value(e), type(e)});
    }
    return out;
}

QStringList BrowserDocument::linkAddresses() {
    QStringList out;
    const int n = linksLength();
    out.reserve(n);
    for (int i = 0; i < n; ++i) out << href(link(i));
    return out;
}

std::vector<std::pair<QString, QString>> BrowserDocument::fieldNamesAndValues() {
    std::vector<std::pair<QString, QString>> out;
    const int n = allLength();
    // Element 0 is skipped; tags are compared in upper case, so the engine may report either case.
    for (int e = 1; e < n; ++e) {
        const QString tag = tagName(e).toUpper();
        if (tag == "INPUT" || tag == "SELECT" || tag == "TEXTAREA" || tag == "FILE")
            out.emplace_back(name(e), value(e));
    }
    return out;
}

void BrowserDocument::setValues(const std::vector<std::pair<int, QString>>& values, size_t& done) {
    done = 0;
    for (const auto& [e, v] : values) {
        setValue(e, v);
        // Counted after each write, so if setValue throws, done tells how many were written: a
        // throw on the third of five leaves 2.
        ++done;
    }
}

Browser::Browser() {
    liveBrowsers().push_back(this);
}

Browser::~Browser() {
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
    QStringList names{QStringLiteral("lite")};
    for (const EngineEntry& e : registeredEngines()) names << e.name;
    // A loaded offer is in both lists, so its name is added once; nothing is loaded here, and a
    // listed engine may still fail to load.
    for (const OfferedEngine& o : offeredEngines())
        if (!names.contains(o.name)) names << o.name;
    return names;
}

bool webEngineUsable(QString* reason) {
    QString failure;
    const EngineEntry* e = findEngine(QStringLiteral("webengine"), &failure);
    if (!e) {
        // Empty means no webengine was offered at all, as a failed load always leaves a reason.
        if (reason) *reason = failure.isEmpty() ? notBuilt(QStringLiteral("webengine")) : failure;
        return false;
    }
    return e->usable(reason);
}

bool loadBrowserEngine(const QString& engine, QString* reason) {
    const QString e = engine.trimmed().toLower();
    if (e.isEmpty() || e == "lite") return true;
    QString failure;
    // Success means the engine is registered; its usable check is not asked here.
    if (findEngine(e, &failure)) return true;
    if (reason)
        *reason = !failure.isEmpty()                ? failure
                  : e == QLatin1String("webengine") ? notBuilt(e)
                                                    : "unknown browser engine \"" + engine + "\"";
    return false;
}

std::unique_ptr<Browser> createBrowser(const QString& engine) {
    const QString e = engine.trimmed().toLower();
    if (e.isEmpty() || e == "lite") return std::make_unique<lite::LiteBrowser>();
    if (e == "webengine") {
        QString reason;
        // This also loads the engine, so the lookup below finds it registered; other engines go to
        // their maker without a usable check.
        if (!webEngineUsable(&reason))
            throw Error(ErrorCode::InvalidArgument, "the webengine browser cannot run: " + reason);
    }
    QString reason;
    if (const EngineEntry* entry = findEngine(e, &reason)) return entry->make();
    if (!reason.isEmpty())
        throw Error(ErrorCode::InvalidArgument, "the " + e + " browser cannot run: " + reason);
    throw Error(ErrorCode::InvalidArgument,
                "unknown browser engine \"" + engine + "\" (lite or webengine)");
}

}  // namespace zelkit::platform
