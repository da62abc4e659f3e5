#include <zelkit/browser/batch_line_watch_p.h>

#include <utility>

namespace zelkit {

namespace {
// Batches run on the thread of the application object, as do their hosts.
BatchLineWatch& current() {
    static BatchLineWatch watch;
    return watch;
}
}  // namespace

BatchLineWatchScope::BatchLineWatchScope(BatchLineWatch watch)
    : previous_(std::exchange(current(), std::move(watch))) {}

BatchLineWatchScope::~BatchLineWatchScope() {
    current() = std::move(previous_);
}

void reportBatchLine(int index, const QString& line) {
    if (current()) current()(index, line);
}

}  // namespace zelkit
