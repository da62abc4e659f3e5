#include "transfer_report.h"

#include "io.h"
#include "options.h"
#include "progress.h"

namespace zelkit::cli {

const char* const kHttpFailureRule =
    "An answer with an HTTP status of 400 or more is a failure, as with curl --fail: exit 1,\n"
    "nothing written, and \"zelkit: URL: HTTP status N\" on stderr. A network failure exits 1\n"
    "with \"zelkit: HOST: curl error N: MESSAGE\" on stderr. A file or standard output that\n"
    "cannot be written exits 1 with \"zelkit CMD: FILE: REASON\". Exits 0 when done, 2 for a\n"
    "wrong command line (an empty URL included).\n";

QString networkFailure(const platform::TransferOutcome& o) {
    // An outcome without a host is named by its URL.
    const QString where = o.host.isEmpty() ? o.url : o.host;
    return QStringLiteral("zelkit: %1: curl error %2: %3")
        .arg(where)
        .arg(o.curlCode)
        .arg(o.curlError);
}

QString statusFailure(const platform::TransferOutcome& o) {
    return QStringLiteral("zelkit: %1: HTTP status %2").arg(o.url).arg(o.status);
}

TransferReport::TransferReport(ProgressLine* bytes,
                               std::function<void(const platform::TransferOutcome&)> onEnd)
    : bytes_(bytes), onEnd_(std::move(onEnd)) {}

void TransferReport::progress(qint64 done, qint64 total) {
    if (bytes_) bytes_->showBytes(done, total);
}

void TransferReport::finished(const platform::TransferOutcome& outcome) {
    // Stored before the callback runs, so a callback that reads last() sees this outcome.
    last_ = outcome;
    if (onEnd_) onEnd_(outcome);
}

void requireAddress(const QString& url) {
    if (url.trimmed().isEmpty()) throw UsageError("the address (URL) is empty");
}

int reportHttpFailure(const TransferReport& report, Io& io) {
    // The network failure goes first, so a transfer with both a curl error and a status of 400 or
    // more prints one message.
    if (report.lastFailed()) {
        printError(io, networkFailure(*report.last()));
        return 1;
    }
    if (report.last() && failedStatus(report.last()->status)) {
        printError(io, statusFailure(*report.last()));
        return 1;
    }
    // Also reached when no transfer has ended, as last() is then empty.
    return 0;
}

}  // namespace zelkit::cli
