#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <zelkit/platform/transfer_watch_p.h>
#include "cli.h"

namespace zelkit::cli {

class ProgressLine;

// The messages that name why a transfer failed, on stderr behind the tool's prefix:
//   zelkit: 127.0.0.1:8080: curl error 7: Couldn't connect to server
//   zelkit: http://127.0.0.1:8080/missing: HTTP status 404
QString networkFailure(const platform::TransferOutcome& outcome);
QString statusFailure(const platform::TransferOutcome& outcome);
// That rule and those messages, as the help of fetch, get and download says them.
extern const char* const kHttpFailureRule;
// The rule of fetch, get and download, as curl --fail has it: a status of 400 or more is a
// failure (the body is not written).
inline bool failedStatus(long status) {
    return status >= 400;
}

// Watches the library's transfers while it lives (a command's run): draws the bytes of each
// on a progress line, when given one, and keeps how the last one ended.
class TransferReport : public platform::TransferWatch {
  public:
    explicit TransferReport(ProgressLine* bytes = nullptr,
                            std::function<void(const platform::TransferOutcome&)> onEnd = {});

    void progress(qint64 done, qint64 total) override;
    void finished(const platform::TransferOutcome& outcome) override;

    // How the last transfer ended; nothing before the first.
    const std::optional<platform::TransferOutcome>& last() const { return last_; }
    // True when the last transfer failed on the network (a completed exchange did not).
    bool lastFailed() const { return last_ && last_->curlCode != 0; }

  private:
    ProgressLine* bytes_;
    std::function<void(const platform::TransferOutcome&)> onEnd_;
    std::optional<platform::TransferOutcome> last_;
    platform::TransferWatchScope scope_{*this};  // last: installed once the rest is ready
};

// Fails with UsageError for an empty address (there is nothing to ask for).
void requireAddress(const QString& url);

// Prints why the last transfer failed, by the rule of fetch, get and download (a network
// failure, or a status of 400 or more), and returns 1; returns 0 when it did not fail.
int reportHttpFailure(const TransferReport& report, Io& io);

}  // namespace zelkit::cli
