// Built only where Qt WebEngine is there (the webengine module exists only then).
#if __has_include(<QWebEngineView>)
#include <zelkit/engines/webengine/webengine_browser_p.h>

#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <zelkit/engines/webengine/page_size_watch_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/platform/yield_p.h>

namespace zelkit::webengine {

namespace {

constexpr int kScriptTimeLimitMs = 10'000;
constexpr int kWatchMs = 20;
constexpr int kStartTimeLimitMs = 30'000;
constexpr int kAborted = -3;  // Chromium's net::ERR_ABORTED

// Clicks element %1 and answers the address of the navigation of this page the click starts
// ("" when none): a submission or a link activation that no handler cancelled, to this page
// (not a new window), that leaves the document (not a fragment of it, not a script address).
constexpr const char* kClickScript =
    "(function(e){let s=null,c=null;const fs=v=>{s=v},fc=v=>{c=v};"
    "window.addEventListener('submit',fs,true);window.addEventListener('click',fc,true);"
    "try{e.click();}finally{window.removeEventListener('submit',fs,true);"
    "window.removeEventListener('click',fc,true);}"
    "const self=t=>['','_self','_top','_parent'].includes((t||'').trim().toLowerCase());"
    "const away=u=>{try{const x=new URL(u,document.baseURI);"
    "if(!/^(https?|file):$/.test(x.protocol))return '';"
    "if(x.hash&&x.href.split('#')[0]===location.href.split('#')[0])return '';"
    "return x.href;}catch(_){return '';}};"
    "if(s&&!s.defaultPrevented){const f=s.target,b=s.submitter;"
    "const m=(b&&b.hasAttribute('formmethod')?b.formMethod:f.method).toLowerCase();"
    "const t=b&&b.hasAttribute('formtarget')?b.formTarget:f.target;"
    "if(m==='dialog'||!self(t))return '';"
    "return away(b&&b.hasAttribute('formaction')?b.formAction:f.action);}"
    "if(c&&!c.defaultPrevented&&!s){const "
    "a=c.target.closest&&c.target.closest('a[href],area[href]');"
    "if(a&&!a.hasAttribute('download')&&self(a.target))return away(a.href);}"
    "return '';})(%1)";

[[noreturn]] void throwScriptError(const QString& err);

QString jsString(const QString& s) {
    const QByteArray json = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

bool opensNewWindow(int flags, const QString& target) {
    if (flags & 1) return true;
    const QString t = target.trimmed().toLower();
    return !(t.isEmpty() || t == "_self" || t == "_top" || t == "_parent");
}

QString withScheme(const QString& url) {
    const QString u = url.trimmed();
    if (u.isEmpty() || u.contains(QLatin1String("://")) ||
        u.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return u;
    return QStringLiteral("http://") + u;
}

}  // namespace

bool usable(QString* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = QString::fromLatin1(why);
        return false;
    };
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fail("Qt WebEngine needs a widget application (QApplication)");
    // As root Chromium cannot start its sandbox, and runs without it only when the user said
    // so (as Chromium itself asks for --no-sandbox); renderers then run as root, unconfined.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return fail(
            "as root, Chromium's sandbox cannot start, and Chromium runs without it "
            "only when asked: set QTWEBENGINE_DISABLE_SANDBOX=1 (zelkit: --no-sandbox) "
            "or run as another user");
    // Once per process: Chromium must actually load a small page (it may lack what it needs to
    // start on some machines, and would then never answer).
    static const bool started = [] {
        QWebEngineProfile profile;
        bool done = false, ok = false;
        {
            QWebEnginePage page(&profile);
            QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool result) {
                done = true;
                ok = result;
            });
            page.setHtml(QStringLiteral("<p>probe</p>"));
            QDeadlineTimer deadline(kStartTimeLimitMs);
            while (!done && !deadline.hasExpired()) platform::yieldEvents();
        }
        return done && ok;
    }();
    if (!started) return fail("Chromium did not load a page within 30 seconds");
    return true;
}

struct WebEngineBrowser::Private {
    WebEngineBrowser* owner = nullptr;
    QObject context;
    QWebEngineProfile* profile = nullptr;
    QWebEnginePage* page = nullptr;
    QPointer<QWebEngineView> view;
    QByteArray defaultAgent;
    QTimer limit;
    QString location, requested;
    bool busy = false;
    bool showingError = false;
    int generation = 0;
    int finishedGeneration = 0;
    std::vector<std::unique_ptr<char>> frameTokens;

    void start(const QWebEngineHttpRequest& request);
    void beginNavigation(const QString& url);
    void clickNavigates(const QString& url);
    void pageStarted(const QUrl& url);
    bool ownLoadPending = false;  // a load this engine asked for, not yet started
    // Whether the current navigation's load has started: the end of an older load, replaced
    // before its end was reported, must not complete the new one.
    bool startSeen = false;
    // The address of a load replaced before it reported its start, whose start may still come,
    // and the page's address when the current navigation began: while the page shows one of
    // them, the end of a load is the replaced one's. Chromium may also report a load that
    // replaced another within that one's start and end, under the first one's address: then
    // the page has moved on to the new one.
    QUrl replacedUrl, previousUrl;
    bool endIsOurs() const;
    void watchUnreported(int gen);
    bool clickLoad = false;  // the pending load is a click's
    void useAgent(const QByteArray& agent);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    QString failure;  // why the last load failed
    void finish(int gen, bool ok, bool timedOut);
    void committed(int gen);
    std::shared_ptr<char> token = std::make_shared<char>();  // dies with the browser's state
    void showError(int gen, const QString& reason);
    void completeTop(int gen);
    QVariant run(const QString& body);
    void newWindow(const QUrl& url);
    // The page limit, as lite's transfers have it.
    std::unique_ptr<PageSizeWatch> size;
    void tooLarge(qint64 limit);
};

namespace {

// The page: keeps JavaScript dialogs quiet in silent mode and turns new windows into
// NewWindow2 requests.
class Page : public QWebEnginePage {
  public:
    Page(QWebEngineProfile* profile, WebEngineBrowser::Private* d)
        : QWebEnginePage(profile, nullptr), d_(d) {}

  protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override {
        if (!d_->owner->Silent()) QWebEnginePage::javaScriptAlert(origin, msg);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override {
        return d_->owner->Silent() ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def,
                          QString* result) override {
        return d_->owner->Silent() ? false
                                   : QWebEnginePage::javaScriptPrompt(origin, msg, def, result);
    }
    QWebEnginePage* createWindow(WebWindowType) override;

  private:
    WebEngineBrowser::Private* d_;
};

// A stand-in for a new window: it learns the address of its first navigation, refuses to
// load it and hands it to the browser, so nothing reaches the server before the host agreed.
class PopupPage : public QWebEnginePage {
  public:
    PopupPage(QWebEngineProfile* profile, WebEngineBrowser::Private* d)
        : QWebEnginePage(profile, nullptr), d_(d) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!asked_) {
            asked_ = true;
            const QUrl target = url;
            QTimer::singleShot(0, &d_->context, [d = d_, target] { d->newWindow(target); });
            deleteLater();
        }
        return false;
    }

  private:
    WebEngineBrowser::Private* d_;
    bool asked_ = false;
};

QWebEnginePage* Page::createWindow(WebWindowType) {
    return new PopupPage(profile(), d_);
}

class WebDocument : public platform::BrowserDocument {
  public:
    explicit WebDocument(std::weak_ptr<WebEngineBrowser::Private> d) : d_(std::move(d)) {}

    QString innerHTML() override {
        return run("document.documentElement ? document.documentElement.innerHTML : ''").toString();
    }
    int allLength() override { return run("all.length").toInt(); }
    int allByName(const QString& name) override {
        return run("(function(){for(let i=0;i<all.length;i++)if(all[i].getAttribute('name')===" +
                   jsString(name) + ")return i;for(let i=0;i<all.length;i++)if(all[i].id===" +
                   jsString(name) + ")return i;return -1;})()")
            .toInt();
    }
    int linksLength() override { return run("document.links.length").toInt(); }
    int link(int i) override {
        return run(QStringLiteral("idx(at(document.links,%1))").arg(i)).toInt();
    }
    int formsLength() override { return run("document.forms.length").toInt(); }
    int formLength(int f) override {
        return run(QStringLiteral("at(document.forms,%1).elements.length").arg(f)).toInt();
    }
    int formElement(int f, int i) override {
        return run(QStringLiteral("idx(at(at(document.forms,%1).elements,%2))").arg(f).arg(i))
            .toInt();
    }
    QString tagName(int e) override { return run(el(e) + ".tagName").toString(); }
    QString name(int e) override { return run(el(e) + ".getAttribute('name')||''").toString(); }
    QString value(int e) override { return run("str(" + el(e) + ".value)").toString(); }
    void setValue(int e, const QString& v) override {
        run("(" + el(e) + ".value=" + jsString(v) + ",true)");
    }
    QString type(int e) override { return run("str(" + el(e) + ".type)").toString(); }
    QString href(int e) override { return run("str(" + el(e) + ".href)").toString(); }
    bool checked(int e) override { return run("!!" + el(e) + ".checked").toBool(); }
    // Reports at once (Busy) a click that starts a navigation of this page, so a caller that
    // clicks several controls stops at the one that takes the page away, as on lite.
    void click(int e) override {
        auto d = lock();
        d->useAgent(d->defaultAgent);  // a page's own navigation sends the default agent
        const int before = d->generation;
        const QString target = d->run(QString::fromLatin1(kClickScript).arg(el(e))).toString();
        if (target.isEmpty() || d->generation != before) return;
        d->clickNavigates(target);
        // Until Chromium has begun it, a further click or navigation could drop it unsent.
        // (Chromium reports no start for a navigation that replaces a page still loading: then
        // the page's new address tells.)
        const int gen = d->generation;
        QDeadlineTimer deadline(kScriptTimeLimitMs);
        while (gen == d->generation && !d->startSeen && d->busy &&
               d->page->url() == d->previousUrl && !deadline.hasExpired())
            platform::yieldEvents();
    }
    std::vector<std::pair<QString, QString>> tagNamesAndNames() override {
        // One string crosses from the page faster than a list of lists of values.
        const QJsonArray rows =
            QJsonDocument::fromJson(run("JSON.stringify(Array.prototype.map.call(all,e=>[e.tagName,"
                                        "e.getAttribute('name')||'']))")
                                        .toString()
                                        .toUtf8())
                .array();
        std::vector<std::pair<QString, QString>> out;
        out.reserve(size_t(rows.size()));
        for (const QJsonValue& r : rows) {
            const QJsonArray pair = r.toArray();
            out.emplace_back(pair.at(0).toString(), pair.at(1).toString());
        }
        return out;
    }
    std::vector<platform::BrowserFormControl> formControls(int form) override {
        const QJsonArray rows =
            QJsonDocument::fromJson(
                run(QStringLiteral("JSON.stringify(Array.prototype.map.call(at(document.forms,%1)."
                                   "elements,e=>[idx(e),e.getAttribute('name')||'',str(e.value),"
                                   "str(e.type)]))")
                        .arg(form))
                    .toString()
                    .toUtf8())
                .array();
        std::vector<platform::BrowserFormControl> out;
        out.reserve(size_t(rows.size()));
        for (const QJsonValue& r : rows) {
            const QJsonArray c = r.toArray();
            out.push_back(
                {c.at(0).toInt(), c.at(1).toString(), c.at(2).toString(), c.at(3).toString()});
        }
        return out;
    }
    QStringList linkAddresses() override {
        const QJsonArray rows =
            QJsonDocument::fromJson(run("JSON.stringify(Array.prototype.map.call(document.links,"
                                        "a=>str(a.href)))")
                                        .toString()
                                        .toUtf8())
                .array();
        QStringList out;
        out.reserve(rows.size());
        for (const QJsonValue& r : rows) out << r.toString();
        return out;
    }
    std::vector<std::pair<QString, QString>> fieldNamesAndValues() override {
        const QJsonArray rows =
            QJsonDocument::fromJson(
                run("JSON.stringify(Array.prototype.filter.call(all,(e,i)=>i>0&&['INPUT','SELECT',"
                    "'TEXTAREA','FILE'].includes(e.tagName.toUpperCase())).map(e=>[e.getAttribute("
                    "'name')||'',str(e.value)]))")
                    .toString()
                    .toUtf8())
                .array();
        std::vector<std::pair<QString, QString>> out;
        out.reserve(size_t(rows.size()));
        for (const QJsonValue& r : rows) {
            const QJsonArray pair = r.toArray();
            out.emplace_back(pair.at(0).toString(), pair.at(1).toString());
        }
        return out;
    }
    void setValues(const std::vector<std::pair<int, QString>>& values, size_t& done) override {
        QString list;
        for (const auto& [e, v] : values)
            list += QStringLiteral("[%1,%2],").arg(e).arg(jsString(v));
        const QVariantMap r = run("(function(){let n=0;for(const p of [" + list +
                                  "]){try{at(all,p[0]).value=p[1];}catch(x){return {n:n,err:"
                                  "String(x)};}n++;}return {n:n};})()")
                                  .toMap();
        done = size_t(r.value("n").toInt());
        if (r.contains("err")) throwScriptError(r.value("err").toString());
    }
    int optionsLength(int e) override { return run(list(e) + ".options.length").toInt(); }
    QString optionText(int e, int i) override {
        return run(QStringLiteral("at(%1.options,%2).text").arg(list(e)).arg(i)).toString();
    }
    bool optionSelected(int e, int i) override {
        return run(QStringLiteral("at(%1.options,%2).selected").arg(list(e)).arg(i)).toBool();
    }
    void setOptionSelected(int e, int i, bool s) override {
        run(QStringLiteral("(at(%1.options,%2).selected=%3,true)")
                .arg(list(e))
                .arg(i)
                .arg(s ? "true" : "false"));
    }

  private:
    static QString el(int e) { return QStringLiteral("at(all,%1)").arg(e); }
    static QString list(int e) { return QStringLiteral("lst(%1)").arg(e); }
    std::shared_ptr<WebEngineBrowser::Private> lock() {
        auto d = d_.lock();
        if (!d) throw Error(91, QStringLiteral("the browser is gone"));
        return d;
    }
    QVariant run(const QString& body) { return lock()->run(body); }
    std::weak_ptr<WebEngineBrowser::Private> d_;
};

}  // namespace

// Runs an expression in the page (in a world of its own, so page scripts cannot change the
// helpers) and waits for its value. Out-of-range indexes and non-list elements come back as
// the errors the interface names.
QVariant WebEngineBrowser::Private::run(const QString& body) {
    const QString script = QStringLiteral(
                               "(function(){const all=document.getElementsByTagName('*');"
                               "function at(c,i){if(!c||i<0||i>=c.length)throw 'range';return "
                               "c[i];}"
                               "function idx(e){return Array.prototype.indexOf.call(all,e);}"
                               "function lst(i){const e=at(all,i);if(e.tagName!=='SELECT')throw "
                               "'list';return e;}"
                               "function str(v){return typeof v==='string'?v:'';}"
                               "try{return {ok:true,v:(") +
                           body +
                           QStringLiteral(")};}catch(x){return {ok:false,err:String(x)};}})()");
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
    });
    QDeadlineTimer deadline(kScriptTimeLimitMs);
    while (!answer->done) {
        if (deadline.hasExpired())
            throw Error(ErrorCode::InvalidArgument, QStringLiteral("the page did not answer"));
        platform::yieldEvents();
    }
    const QVariantMap m = answer->value.toMap();
    if (m.value("ok").toBool()) return m.value("v");
    throwScriptError(m.value("err").toString());
}

namespace {
// The error a script of the engine's own threw, as the interface names it.
[[noreturn]] void throwScriptError(const QString& err) {
    if (err == "range") throw Error(ErrorCode::SubscriptOutOfRange);
    if (err == "list")
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("the element is not a drop-down list"));
    throw Error(ErrorCode::InvalidArgument, err.isEmpty() ? QStringLiteral("no page") : err);
}
}  // namespace

void WebEngineBrowser::Private::beginNavigation(const QString& url) {
    ++generation;
    busy = true;
    showingError = false;
    failure.clear();
    startSeen = false;
    requested = url;
    limit.start(owner->timeLimitMs());
    size->start();
}

// A page past the library's page limit ends on the error page with lite's reason, as a lite
// transfer past it does. The Stop closes the page's connection; the error page is loaded once
// the page has answered after it, so the Stop cannot cut that load too.
void WebEngineBrowser::Private::tooLarge(qint64 bytes) {
    if (!busy || showingError) return;
    page->triggerAction(QWebEnginePage::Stop);
    page->runJavaScript(
        QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
        [this, gen = generation, bytes, alive = std::weak_ptr<char>(token)](const QVariant&) {
            if (!alive.expired()) showError(gen, tooLargeReason(bytes));
        });
}

void WebEngineBrowser::Private::start(const QWebEngineHttpRequest& request) {
    // A load of ours that has not reported its start yet may still report it, late.
    replacedUrl = busy ? QUrl(requested) : QUrl();
    previousUrl = page->url();
    beginNavigation(request.url().toString());
    ownLoadPending = true;
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled,
                                   owner->javaScriptEnabled());
    clickLoad = false;
    page->load(request);
}

// A click that submits or follows a link: the navigation is the page's, its load comes soon.
void WebEngineBrowser::Private::clickNavigates(const QString& url) {
    replacedUrl = QUrl();
    previousUrl = page->url();
    beginNavigation(url);
    ownLoadPending = true;
    clickLoad = true;
}

// A load the page started itself (a link, a form, a script) is a navigation of its own.
void WebEngineBrowser::Private::pageStarted(const QUrl& url) {
    if (ownLoadPending) {
        if (!replacedUrl.isEmpty() && url == replacedUrl && url != QUrl(requested))
            return;  // the replaced load starting late; its end is not ours either
        ownLoadPending = false;
        startSeen = true;
        if (clickLoad) requested = page->requestedUrl().toString();  // with a form's query
        clickLoad = false;
        return;
    }
    beginNavigation(page->requestedUrl().toString());
    startSeen = true;
}

bool WebEngineBrowser::Private::endIsOurs() const {
    if (startSeen) return true;
    const QUrl now = page->url();
    return now != previousUrl && now != replacedUrl;
}

// After the end of a replaced load, Chromium may load the new page without reporting it: the
// page itself says when it has arrived (checked every few milliseconds, within the time limit).
void WebEngineBrowser::Private::watchUnreported(int gen) {
    QTimer::singleShot(kWatchMs, &context, [this, gen] {
        if (gen != generation || !busy || startSeen || finishedGeneration == gen) return;
        page->runJavaScript(QStringLiteral("[location.href,document.readyState]"),
                            QWebEngineScript::ApplicationWorld,
                            [this, gen, alive = std::weak_ptr<char>(token)](const QVariant& v) {
                                if (alive.expired() || gen != generation || startSeen) return;
                                const QStringList r = v.toStringList();
                                if (r.size() == 2 && r[1] == QLatin1String("complete") &&
                                    QUrl(r[0]).matches(QUrl(requested), QUrl::RemoveFragment)) {
                                    ownLoadPending = false;
                                    finish(gen, true, false);
                                } else {
                                    watchUnreported(gen);
                                }
                            });
    });
}

void WebEngineBrowser::Private::useAgent(const QByteArray& agent) {
    if (profile->httpUserAgent().toUtf8() != agent)
        profile->setHttpUserAgent(QString::fromUtf8(agent));
}

void WebEngineBrowser::Private::loadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            pageStarted(info.url());
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            return;  // Stop, or a load that a newer one replaced
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (!busy) return;
            if (endIsOurs())
                finish(generation, true, false);
            else
                watchUnreported(generation);
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (!busy) return;
            if (!endIsOurs()) {
                watchUnreported(generation);
                return;
            }
            // An HTTP error status still brings the server's own page, shown as it is.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                finish(generation, true, false);
                return;
            }
            if (info.errorCode() == kAborted) return;  // replaced by a newer load
            failure = info.errorString();
            finish(generation, false, false);
            return;
    }
}

// Runs from WebEngine's own signals: Chromium does not run its tasks inside a nested event
// loop there, so the scripts asked here are answered through callbacks, never waited for.
void WebEngineBrowser::Private::finish(int gen, bool ok, bool timedOut) {
    if (gen != generation || finishedGeneration == gen) return;
    if (showingError) {
        finishedGeneration = gen;
        location = requested;
        completeTop(gen);
        return;
    }
    if (timedOut) {
        // A page whose own document arrived completes as it is; one that never arrived fails.
        finishedGeneration = gen;
        page->triggerAction(QWebEnginePage::Stop);
        page->runJavaScript(QStringLiteral("location.href"), QWebEngineScript::ApplicationWorld,
                            [this, gen, alive = std::weak_ptr<char>(token)](const QVariant& v) {
                                if (alive.expired() || gen != generation) return;
                                if (QUrl(v.toString()).adjusted(QUrl::RemoveFragment) ==
                                    QUrl(requested).adjusted(QUrl::RemoveFragment)) {
                                    committed(gen);
                                } else {
                                    finishedGeneration = 0;
                                    showError(gen,
                                              QStringLiteral("The page took too long to load"));
                                }
                            });
        return;
    }
    if (!ok) {
        showError(gen,
                  failure.isEmpty() ? QStringLiteral("The address could not be reached") : failure);
        return;
    }
    finishedGeneration = gen;
    committed(gen);
}

void WebEngineBrowser::Private::committed(int gen) {
    limit.stop();
    location = page->url().toString();
    // Frames complete before their page, each with its own identity.
    page->runJavaScript(
        QStringLiteral("Array.from(document.querySelectorAll('iframe[src],frame[src]'))"
                       ".map(f=>f.src).filter(s=>/^https?:/.test(s))"),
        QWebEngineScript::ApplicationWorld,
        [this, gen, alive = std::weak_ptr<char>(token)](const QVariant& v) {
            if (alive.expired() || gen != generation) return;
            frameTokens.clear();
            for (const QString& f : v.toStringList()) {
                frameTokens.push_back(std::make_unique<char>());
                const platform::BrowserObject object = frameTokens.back().get();
                QTimer::singleShot(0, &context, [this, gen, object, f] {
                    if (gen == generation && owner) owner->DocumentComplete(object, f);
                });
            }
            completeTop(gen);
        });
}

void WebEngineBrowser::Private::showError(int gen, const QString& reason) {
    if (gen != generation) return;
    size->stop();
    showingError = true;
    ownLoadPending = true;
    clickLoad = false;
    startSeen = false;
    replacedUrl = QUrl();
    previousUrl = page->url();
    page->setHtml(platform::browserErrorPage(requested, reason), QUrl(requested));
}

void WebEngineBrowser::Private::completeTop(int gen) {
    limit.stop();
    size->stop();
    // The header block's agent was for that navigation; what the page does next sends the
    // default one, as on lite.
    useAgent(defaultAgent);
    QTimer::singleShot(0, &context, [this, gen] {
        if (gen != generation || !owner) return;
        busy = false;
        owner->DocumentComplete(owner->Object(), location);
    });
}

void WebEngineBrowser::Private::newWindow(const QUrl& url) {
    if (!owner) return;
    bool cancel = false;
    owner->NewWindow2(url.toString(), cancel);
    if (cancel) return;
    useAgent(defaultAgent);
    start(QWebEngineHttpRequest(url));
}

WebEngineBrowser::WebEngineBrowser() : d(std::make_shared<Private>()) {
    QString reason;
    if (!usable(&reason)) throw Error(ErrorCode::InvalidArgument, reason);
    d->owner = this;
    d->profile = new QWebEngineProfile();  // no storage name: off the record, cookies in memory
    d->defaultAgent = d->profile->httpUserAgent().toUtf8();
    d->page = new Page(d->profile, d.get());
    d->page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    d->page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Unlabelled pages are read as UTF-8, as lite reads them (the web's own encoding today).
    d->page->settings()->setDefaultTextEncoding(QStringLiteral("utf-8"));
    d->size = std::make_unique<PageSizeWatch>(d->page, &d->context,
                                              [p = d.get()](qint64 bytes) { p->tooLarge(bytes); });
    d->limit.setSingleShot(true);
    QObject::connect(&d->limit, &QTimer::timeout, &d->context,
                     [p = d.get()] { p->finish(p->generation, false, true); });
    QObject::connect(d->page, &QWebEnginePage::loadingChanged, &d->context,
                     [p = d.get()](const QWebEngineLoadingInfo& i) { p->loadingChanged(i); });
}

WebEngineBrowser::~WebEngineBrowser() {
    d->owner = nullptr;
    ++d->generation;
    d->size->stop();
    delete d->view.data();
    // Every page of the profile goes before the profile itself.
    qDeleteAll(d->context.findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
    delete d->page;
    delete d->profile;
}

void WebEngineBrowser::Navigate2(const QString& url, int flags, const QString& targetFrame,
                                 const QByteArray& postData, const QString& headers) {
    const QString address = withScheme(url);
    if (opensNewWindow(flags, targetFrame)) {
        bool cancel = false;
        NewWindow2(address, cancel);
        if (cancel) return;
    }
    QWebEngineHttpRequest request{QUrl(address)};
    QByteArray agent = d->defaultAgent;
    bool hasType = false;
    const auto lines = headers.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toUtf8();
        const QByteArray value = line.mid(colon + 1).trimmed().toUtf8();
        // The user agent applies to everything the navigation loads, not only the page.
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0) {
            agent = value;
            continue;
        }
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) hasType = true;
        request.setHeader(name, value);
    }
    d->useAgent(agent);
    if (!postData.isEmpty()) {
        request.setMethod(QWebEngineHttpRequest::Post);
        request.setPostData(postData);
        if (!hasType) request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    d->start(request);
}

void WebEngineBrowser::setJavaScriptEnabled(bool on) {
    Browser::setJavaScriptEnabled(on);
    // The page's own scripts only: the engine's reads run in a world of their own.
    d->page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on);
}

void WebEngineBrowser::Stop() {
    ++d->generation;
    d->busy = false;
    d->limit.stop();
    d->size->stop();
    d->page->triggerAction(QWebEnginePage::Stop);
}

bool WebEngineBrowser::Busy() {
    return d->busy;
}

QString WebEngineBrowser::LocationURL() {
    return d->location;
}

std::shared_ptr<platform::BrowserDocument> WebEngineBrowser::Document() {
    if (d->location.isEmpty() && !d->busy && d->generation == 0) return nullptr;
    return std::make_shared<WebDocument>(d);
}

QWidget* WebEngineBrowser::view(QWidget* parent) {
    if (!d->view) {
        if (!parent) return nullptr;
        d->view = new QWebEngineView(parent);
        d->view->setPage(d->page);
    } else if (parent && d->view->parentWidget() != parent) {
        d->view->setParent(parent);
    }
    return d->view;
}

}  // namespace zelkit::webengine

namespace {
// Offers the engine to createBrowser as soon as this library is loaded.
const bool registered = [] {
    zelkit::platform::registerBrowserEngine(
        QStringLiteral("webengine"),
        [] { return std::make_unique<zelkit::webengine::WebEngineBrowser>(); },
        [](QString* reason) { return zelkit::webengine::usable(reason); });
    return true;
}();
}  // namespace

#endif
