#include <zelkit/platform/transfer_watch_p.h>

#include <QUrl>
#include <atomic>

namespace zelkit::platform {

namespace {
std::atomic<TransferWatch*> gWatch{nullptr};
}

TransferWatchScope::TransferWatchScope(TransferWatch& watch) : previous_(gWatch.exchange(&watch)) {}

TransferWatchScope::~TransferWatchScope() {
    gWatch.store(previous_);
}

TransferWatch* transferWatch() {
    return gWatch.load();
}

void reportTransferEnd(const QString& url, int curlCode, const QString& curlError, long status) {
    TransferWatch* watch = gWatch.load();
    if (!watch) return;
    const QUrl parsed(url);
    TransferOutcome outcome;
    outcome.url = parsed.isValid() ? parsed.toString(QUrl::RemoveUserInfo) : url;
    outcome.host = parsed.host();
    if (parsed.port() >= 0) outcome.host += u':' + QString::number(parsed.port());
    outcome.curlCode = curlCode;
    outcome.curlError = curlError;
    outcome.status = status;
    watch->finished(outcome);
}

}  // namespace zelkit::platform
