// Built only where Qt WebEngine is there (the webengine module exists only then).
#if __has_include(<QWebEnginePage>)
#include <zelkit/engines/webengine/page_size_watch_p.h>

#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <zelkit/platform/transfer_limits.h>

namespace zelkit::webengine {

namespace {

// How often a loading page is asked; each answer costs a walk over its document.
constexpr int kAskMs = 50;

// The characters of the document: its text, comments and attribute values, and the markup of
// each element's tags. A walk without building the markup, so a page near the limit is not
// held twice in memory for the question.
constexpr const char* kDocumentSizeScript =
    "(function(){let n=0;const w=document.createTreeWalker(document,"
    "NodeFilter.SHOW_ELEMENT|NodeFilter.SHOW_TEXT|NodeFilter.SHOW_COMMENT|"
    "NodeFilter.SHOW_CDATA_SECTION);"
    "for(let x=w.nextNode();x;x=w.nextNode()){"
    "if(x.nodeType===1){n+=2*x.tagName.length+5;"
    "for(const a of x.attributes)n+=a.name.length+a.value.length+4;}"
    "else n+=x.length;}return n;})()";

}  // namespace

PageSizeWatch::PageSizeWatch(QWebEnginePage* page, QObject* context,
                             std::function<void(qint64)> tooLarge)
    : page_(page), context_(context), tooLarge_(std::move(tooLarge)) {}

PageSizeWatch::~PageSizeWatch() = default;

void PageSizeWatch::start() {
    ask(++round_);
}

void PageSizeWatch::stop() {
    ++round_;
}

// One question at a time: the next is asked once the page has answered, so a page too busy to
// answer quickly is not flooded with them.
void PageSizeWatch::ask(int round) {
    QTimer::singleShot(kAskMs, context_, [this, round, alive = std::weak_ptr<char>(alive_)] {
        if (alive.expired() || round != round_) return;
        page_->runJavaScript(QString::fromLatin1(kDocumentSizeScript),
                             QWebEngineScript::ApplicationWorld,
                             [this, round, alive](const QVariant& v) {
                                 if (alive.expired() || round != round_) return;
                                 const qint64 limit = platform::transferLimits().pageBytes;
                                 if (limit > 0 && v.toLongLong() > limit) {
                                     ++round_;
                                     tooLarge_(limit);
                                     return;
                                 }
                                 ask(round);
                             });
    });
}

QString tooLargeReason(qint64 limit) {
    return QStringLiteral("curl error %1: %2")
        .arg(platform::kTooLargeCode)
        .arg(platform::tooLargeMessage(limit));
}

}  // namespace zelkit::webengine

#endif
