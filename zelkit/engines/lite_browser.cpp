#include <zelkit/engines/lite_browser_p.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <optional>

#include <zelkit/engines/lite_dom_p.h>
#include <zelkit/engines/lite_refresh_p.h>
#include <zelkit/engines/lite_transfer_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/page_decoder_p.h>

namespace zelkit::lite {

namespace {

// The encoding a <meta> in the first 1024 bytes names. A page that claims UTF-16 in its own
// bytes cannot be UTF-16 (it was readable as ASCII): it is UTF-8.
QByteArray encodingOfMeta(const QByteArray& body) {
    static const QRegularExpression re(
        QStringLiteral("<meta[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_\\-:.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(body.left(1024)));
    if (!m.hasMatch()) return {};
    const QByteArray encoding = platform::encodingOfLabel(m.captured(1).toLatin1());
    if (encoding.startsWith("utf-16")) return "utf-8";
    return encoding;
}

bool isHtmlType(const QByteArray& contentType) {
    const QByteArray t = contentType.toLower();
    return t.isEmpty() || t.contains("html") || t.contains("xml");
}

bool isTextType(const QByteArray& contentType) {
    const QByteArray t = contentType.toLower();
    return t.startsWith("text/") || t.contains("json") || t.contains("javascript");
}

std::vector<QByteArray> headerLines(const QString& block) {
    std::vector<QByteArray> out;
    const auto lines = block.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) out.push_back(line.toUtf8());
    return out;
}

bool hasHeader(const std::vector<QByteArray>& lines, const QByteArray& name) {
    for (const QByteArray& l : lines)
        if (l.toLower().startsWith(name + ':')) return true;
    return false;
}

// Redirects and refreshes one navigation may follow, as browsers allow redirects.
constexpr int kMaxHops = 20;

// A text page as Chromium shows it: in a pre of its own viewer's style.
QString textViewer(const QString& text) {
    return "<html><head><meta name=\"color-scheme\" content=\"light dark\"></head><body><pre "
           "style=\"word-wrap: break-word; white-space: pre-wrap;\">" +
           text.toHtmlEscaped() + "</pre></body></html>";
}

bool opensNewWindow(int flags, const QString& target) {
    if (flags & 1) return true;
    const QString t = target.trimmed().toLower();
    return !(t.isEmpty() || t == "_self" || t == "_top" || t == "_parent");
}

}  // namespace

QString decodePage(const QByteArray& body, const QByteArray& contentType, QString* charset) {
    QByteArray encoding = platform::encodingOfContentType(contentType);
    // A byte-order mark wins over the <meta> as over the header (the decoder reads it).
    const bool marked = body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFE\xFF") ||
                        body.startsWith("\xFF\xFE");
    if (encoding.isEmpty() && !marked && isHtmlType(contentType)) encoding = encodingOfMeta(body);
    QByteArray used;
    QString text = platform::decodePage(body, encoding, &used);
    if (charset) *charset = QString::fromLatin1(used);
    return text;
}

// The browser's state, shared with the documents it handed out so that a click on a document
// still reaches the browser, and does nothing once the browser is gone.
struct LiteBrowser::Private {
    LiteBrowser* owner = nullptr;
    QObject context;  // queued work dies with the browser's state
    TransferSet transfers;
    std::shared_ptr<Dom> dom;
    QString location;
    bool busy = false;
    int generation = 0;
    int framesPending = 0;
    // Redirects and refreshes followed so far by the navigation under way, against one limit.
    int hops = 0;
    std::optional<Refresh> refresh;   // what the page last loaded asks for
    std::vector<int> frameTransfers;  // the current page's frames
    QByteArray agentLine;
    std::vector<std::unique_ptr<char>> frameTokens;  // identities of frames' completions
    QPointer<QTextEdit> view;

    // `fromHost`: asked for by the host (which may open local files), not by a page.
    void begin(const QString& url, const QByteArray& method, const QByteArray& body,
               std::vector<QByteArray> lines, bool fromHost, int hops = 0);
    void mainDone(int gen, const QString& requested, const TransferResult& r);
    void commit(std::shared_ptr<Dom> newDom);
    void complete(int gen, platform::BrowserObject object, const QString& url, bool top);
    void follow(const NavigationRequest& req, const QString& referer);
    void awaitRefresh(int gen, qint64 dueNs);
    void showInView();
};

namespace {

class LiteDocument : public platform::BrowserDocument {
  public:
    LiteDocument(std::shared_ptr<Dom> dom, std::weak_ptr<LiteBrowser::Private> browser)
        : dom_(std::move(dom)), browser_(std::move(browser)) {}

    QString innerHTML() override { return serializeChildren(dom_->root(), dom_->scripting()); }
    int allLength() override { return int(dom_->all().size()); }
    int allByName(const QString& name) override {
        const auto& all = dom_->all();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->attr("name") == name) return int(i);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->attr("id") == name) return int(i);
        return -1;
    }
    int linksLength() override { return int(dom_->links().size()); }
    int link(int i) override { return indexIn(dom_->links(), i); }
    int formsLength() override { return int(dom_->forms().size()); }
    int formLength(int form) override {
        return int(dom_->formElements(at(dom_->forms(), form)).size());
    }
    int formElement(int form, int i) override {
        return indexIn(dom_->formElements(at(dom_->forms(), form)), i);
    }
    QString tagName(int e) override {
        Node* n = node(e);
        return n->html ? asciiUpper(n->tag) : n->tag;
    }
    QString name(int e) override { return node(e)->attr("name"); }
    QString value(int e) override { return controlValue(node(e)); }
    void setValue(int e, const QString& v) override { setControlValue(node(e), v); }
    QString type(int e) override { return controlType(node(e)); }
    QString href(int e) override {
        Node* n = node(e);
        return n->hasAttr("href") ? dom_->resolve(n->attr("href")) : QString();
    }
    bool checked(int e) override { return isChecked(node(e)); }
    void click(int e) override {
        const NavigationRequest req = dom_->click(node(e));
        if (!req.valid) return;
        if (auto b = browser_.lock()) b->follow(req, dom_->url());
    }
    std::vector<platform::BrowserFormControl> formControls(int form) override {
        std::vector<platform::BrowserFormControl> out;
        for (const Node* n : dom_->formElements(at(dom_->forms(), form)))
            out.push_back({dom_->indexOf(n), n->attr("name"), controlValue(n), controlType(n)});
        return out;
    }
    QStringList linkAddresses() override {
        QStringList out;
        out.reserve(qsizetype(dom_->links().size()));
        for (const Node* n : dom_->links()) out << dom_->resolve(n->attr("href"));
        return out;
    }
    std::vector<std::pair<QString, QString>> fieldNamesAndValues() override {
        std::vector<std::pair<QString, QString>> out;
        const auto& all = dom_->all();
        for (size_t e = 1; e < all.size(); ++e) {
            const Node* n = all[e];
            const QString tag = asciiLower(n->tag);
            if (tag == "input" || tag == "select" || tag == "textarea" || tag == "file")
                out.emplace_back(n->attr("name"), controlValue(n));
        }
        return out;
    }
    int optionsLength(int e) override { return int(selectOptions(list(e)).size()); }
    QString optionText(int e, int i) override {
        return lite::optionText(at(selectOptions(list(e)), i));
    }
    bool optionSelected(int e, int i) override {
        return lite::optionSelected(at(selectOptions(list(e)), i));
    }
    void setOptionSelected(int e, int i, bool s) override {
        lite::setOptionSelected(at(selectOptions(list(e)), i), s);
    }

  private:
    static Node* at(const std::vector<Node*>& v, int i) {
        if (i < 0 || size_t(i) >= v.size()) throw Error(ErrorCode::SubscriptOutOfRange);
        return v[size_t(i)];
    }
    int indexIn(const std::vector<Node*>& v, int i) const { return dom_->indexOf(at(v, i)); }
    Node* node(int e) const { return at(dom_->all(), e); }
    Node* list(int e) const {
        Node* n = node(e);
        if (!n->is("select"))
            throw Error(ErrorCode::InvalidArgument, "the element is not a drop-down list");
        return n;
    }

    std::shared_ptr<Dom> dom_;
    std::weak_ptr<LiteBrowser::Private> browser_;
};

}  // namespace

void LiteBrowser::Private::begin(const QString& rawUrl, const QByteArray& method,
                                 const QByteArray& body, std::vector<QByteArray> lines,
                                 bool fromHost, int hopsSoFar) {
    // The page's frames go; the page being replaced keeps its request, as a browser has sent
    // it already (two clicks in a row send both), and its answer is dropped.
    for (int id : frameTransfers) transfers.cancel(id);
    frameTransfers.clear();
    const int gen = ++generation;
    busy = true;
    framesPending = 0;
    hops = hopsSoFar;
    refresh.reset();
    // Until the first page comes, the document is an empty one, as in a browser.
    if (!dom) dom = std::make_shared<Dom>(QString(), QStringLiteral("about:blank"), "utf-8");
    const QString url = platform::withWebScheme(rawUrl);
    if (url.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0 || url.isEmpty()) {
        QTimer::singleShot(0, &context, [this, gen] {
            if (gen != generation) return;
            commit(std::make_shared<Dom>(QString(), QStringLiteral("about:blank"), "utf-8"));
            complete(gen, owner->Object(), QStringLiteral("about:blank"), true);
        });
        return;
    }
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    const bool localFile = scheme == "file" && fromHost;
    if (!parsed.isValid() || (scheme != "http" && scheme != "https" && !localFile)) {
        QTimer::singleShot(0, &context, [this, gen, url] {
            if (gen != generation) return;
            TransferResult r;
            r.curlCode = 1;
            r.error = QStringLiteral("Only web addresses (http, https) can be opened");
            mainDone(gen, url, r);
        });
        return;
    }
    TransferRequest req;
    req.url = url;
    req.method = method;
    req.body = body;
    if (method == "POST" && !hasHeader(lines, "content-type"))
        lines.push_back("Content-Type: application/x-www-form-urlencoded");
    // The page's frames are asked for with the same user agent as the page.
    agentLine.clear();
    for (const QByteArray& l : lines)
        if (l.toLower().startsWith("user-agent:")) agentLine = l;
    req.headerLines = std::move(lines);
    req.timeLimitMs = owner->timeLimitMs();
    req.maxRedirects = kMaxHops - hops;
    req.allowFiles = localFile;
    transfers.start(req, [this, gen, url](const TransferResult& r) { mainDone(gen, url, r); });
}

void LiteBrowser::Private::mainDone(int gen, const QString& requested, const TransferResult& r) {
    if (gen != generation) return;
    std::shared_ptr<Dom> newDom;
    if (r.curlCode != 0) {
        // curl's code leads the reason, so a host can tell the failure without the transfer.
        const QString reason = QStringLiteral("curl error %1: %2").arg(r.curlCode).arg(r.error);
        newDom = std::make_shared<Dom>(platform::browserErrorPage(requested, reason), requested,
                                       "utf-8");
    } else {
        QString charset;
        QString text = decodePage(r.body, r.contentType, &charset);
        if (!isHtmlType(r.contentType))
            text = isTextType(r.contentType) ? textViewer(text) : QString();
        newDom = std::make_shared<Dom>(text, r.effectiveUrl.isEmpty() ? requested : r.effectiveUrl,
                                       charset, owner->javaScriptEnabled());
    }
    commit(newDom);
    hops += r.redirects;
    if (r.curlCode == 0 && hops + 1 < kMaxHops) {
        refresh = pageRefresh(*dom);
        // A Refresh header asks for the same as the <meta>, which stands in for it.
        if (!refresh && !r.refresh.isEmpty()) {
            refresh = parseRefresh(QString::fromLatin1(r.refresh));
            if (refresh)
                refresh->url = refresh->url.isEmpty() ? dom->url() : dom->resolve(refresh->url);
        }
    }
    // A refresh without delay replaces the page before it completes, as in Chromium: the host
    // sees the completion of the page it leads to only.
    if (refresh && refresh->delaySeconds == 0) {
        QTimer::singleShot(0, &context, [this, gen] { awaitRefresh(gen, 0); });
        return;
    }
    // Frames load after their page and complete before it, each with its own identity.
    const QStringList frames = r.curlCode == 0 ? dom->frameAddresses() : QStringList();
    frameTokens.clear();
    constexpr int kMaxFrames = 16;
    for (const QString& f : frames.mid(0, kMaxFrames)) {
        frameTokens.push_back(std::make_unique<char>());
        const platform::BrowserObject object = frameTokens.back().get();
        TransferRequest fr;
        fr.url = f;
        fr.timeLimitMs = owner->timeLimitMs();
        if (dom->url().startsWith("http"))
            fr.headerLines.push_back("Referer: " + dom->url().toUtf8());
        if (!agentLine.isEmpty()) fr.headerLines.push_back(agentLine);
        ++framesPending;
        frameTransfers.push_back(transfers.start(fr, [this, gen, object, f](const TransferResult&) {
            if (gen != generation) return;
            --framesPending;
            complete(gen, object, f, false);
            if (framesPending == 0) complete(gen, owner->Object(), location, true);
        }));
    }
    if (framesPending == 0) complete(gen, owner->Object(), location, true);
}

void LiteBrowser::Private::commit(std::shared_ptr<Dom> newDom) {
    dom = std::move(newDom);
    // Written as webengine reports it (QUrl's form of the address Chromium stands at).
    location = QUrl(dom->url()).toString();
    showInView();
}

// Completions are raised from a timer of their own, never from inside libcurl's callbacks, so
// handlers may yield, navigate or stop freely.
void LiteBrowser::Private::complete(int gen, platform::BrowserObject object, const QString& url,
                                    bool top) {
    QTimer::singleShot(0, &context, [this, gen, object, url, top] {
        if (gen != generation || !owner) return;
        if (top) busy = false;
        owner->DocumentComplete(object, url);
        // A refresh waits from the page's completion on, unless the host moved on meanwhile.
        if (top && gen == generation && refresh)
            awaitRefresh(gen, platform::clock().monotonicNs() +
                                  qint64(refresh->delaySeconds) * 1'000'000'000);
    });
}

// Waits for the refresh's time on the library's clock, looking again at most every 50 ms.
void LiteBrowser::Private::awaitRefresh(int gen, qint64 dueNs) {
    if (gen != generation || !refresh) return;
    const qint64 leftMs = (dueNs - platform::clock().monotonicNs()) / 1'000'000;
    if (leftMs > 0) {
        QTimer::singleShot(int(std::min<qint64>(leftMs, 50)), &context,
                           [this, gen, dueNs] { awaitRefresh(gen, dueNs); });
        return;
    }
    const Refresh r = *refresh;
    std::vector<QByteArray> lines;
    if (dom && dom->url().startsWith("http")) lines.push_back("Referer: " + dom->url().toUtf8());
    if (!agentLine.isEmpty()) lines.push_back(agentLine);
    begin(r.url, "GET", {}, std::move(lines), false, hops + 1);
}

void LiteBrowser::Private::follow(const NavigationRequest& req, const QString& referer) {
    if (opensNewWindow(0, req.target)) {
        // A target that names one of the page's own frames stays inside the page, which this
        // engine does not show apart: nothing to do.
        if (dom) {
            for (Node* e : dom->all())
                if ((e->is("frame") || e->is("iframe")) && e->attr("name") == req.target) return;
        }
        bool cancel = false;
        owner->NewWindow2(req.url, cancel);
        if (cancel) return;
    }
    std::vector<QByteArray> lines;
    if (referer.startsWith("http")) lines.push_back("Referer: " + referer.toUtf8());
    if (!req.contentType.isEmpty()) lines.push_back("Content-Type: " + req.contentType);
    begin(req.url, req.method, req.body, std::move(lines), false);
}

void LiteBrowser::Private::showInView() {
    if (view && dom) view->setHtml(serializeChildren(dom->root(), dom->scripting()));
}

LiteBrowser::LiteBrowser() : d(std::make_shared<Private>()) {
    d->owner = this;
}

LiteBrowser::~LiteBrowser() {
    d->transfers.cancelAll();
    ++d->generation;  // completions still queued find a newer navigation and do nothing
    d->owner = nullptr;
    delete d->view.data();
}

void LiteBrowser::Navigate2(const QString& url, int flags, const QString& targetFrame,
                            const QByteArray& postData, const QString& headers) {
    // Transfers move on only while a Qt application's events run; without one nothing would
    // ever complete.
    if (!QCoreApplication::instance())
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("the lite browser needs a Qt application object"));
    if (opensNewWindow(flags, targetFrame)) {
        bool cancel = false;
        NewWindow2(platform::withWebScheme(url), cancel);
        if (cancel) return;
    }
    d->begin(url, postData.isEmpty() ? QByteArray("GET") : QByteArray("POST"), postData,
             headerLines(headers), true);
}

void LiteBrowser::Stop() {
    d->transfers.cancelAll();
    d->frameTransfers.clear();
    ++d->generation;
    d->busy = false;
}

bool LiteBrowser::Busy() {
    return d->busy;
}

QString LiteBrowser::LocationURL() {
    return d->location;
}

std::shared_ptr<platform::BrowserDocument> LiteBrowser::Document() {
    if (!d->dom) return nullptr;
    return std::make_shared<LiteDocument>(d->dom, d);
}

QWidget* LiteBrowser::view(QWidget* parent) {
    if (!d->view) {
        if (!parent) return nullptr;
        d->view = new QTextEdit(parent);
        d->view->setReadOnly(true);
        d->showInView();
    } else if (parent && d->view->parentWidget() != parent) {
        d->view->setParent(parent);
    }
    return d->view;
}

}  // namespace zelkit::lite
