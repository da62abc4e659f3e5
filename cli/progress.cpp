/*
 * Formats progress as text and keeps one line of it up to date on a stream. showBytes() and
 * showCount() pack their numbers into a Shown; show() adds the elapsed time and either parks it in
 * waiting_ or has it formatted and written by draw(). end() writes what is still parked and breaks
 * the line, while clear() drops it and blanks the line. open_ is true while a drawn line has no
 * line break yet, and it decides whether the redraw interval, end() and clear() apply.
 */
#include "progress.h"

#include <unistd.h>

#include <iostream>

#include <zelkit/platform/clock.h>
#include "options.h"

namespace zelkit::cli {

namespace {
constexpr int64_t kRedrawNs = 100'000'000;

// Bytes a second, 0 before any time has passed.
double rate(qint64 done, int64_t elapsedNs) {
    return elapsedNs > 0 ? double(done) * 1e9 / double(elapsedNs) : 0;
}

// The time the rest takes at the rate so far, "" when it cannot be told.
QString timeLeft(qint64 done, qint64 total, int64_t elapsedNs) {
    // Without a total, or before anything is done, there is no rate to project from; the test also
    // keeps done out of the division as 0.
    if (total <= 0 || done <= 0 || elapsedNs <= 0 || done >= total) return QString();
    // With 3 of 10 done after 6 seconds, 7 * 6 / 3 gives 14 seconds. Adding 0.5 rounds to the
    // nearest second.
    const double seconds = double(total - done) * double(elapsedNs) / double(done) / 1e9;
    return ", " + duration(int64_t(seconds + 0.5)) + " left";
}
}  // namespace

bool progressShown(bool terminal, bool quiet, bool forced) {
    // forced is tested first, so --progress wins over --quiet when both are given.
    return forced || (terminal && !quiet);
}

bool stderrIsTerminal(const Io& io) {
    // Compares addresses: a command writing to some other stream gets no line, even if the process
    // has a terminal.
    return &io.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

bool progressShown(const Args& a, const Io& io) {
    return progressShown(stderrIsTerminal(io), a.has(opt::quiet.name), a.has(opt::progress.name));
}

QString byteCount(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + " B";
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    double v = double(bytes) / 1024;
    int u = 0;
    // 1048576 bytes start as 1024 KiB and become "1.0 MiB". The limit on u keeps larger amounts in
    // TiB, the last unit.
    while (v >= 1024 && u < 3) {
        v /= 1024;
        ++u;
    }
    return QString::number(v, 'f', 1) + ' ' + units[u];
}

QString duration(int64_t seconds) {
    const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QString ss = QString::number(s).rightJustified(2, u'0');
    if (h == 0) return QString::number(m) + ':' + ss;
    return QString::number(h) + ':' + QString::number(m).rightJustified(2, u'0') + ':' + ss;
}

QString bytesLine(qint64 done, qint64 total, int64_t elapsedNs) {
    QString line = byteCount(done);
    if (total > 0) {
        line += " of " + byteCount(total) + ", " +
                QString::number(std::min<qint64>(100, done * 100 / total)) + '%';
    }
    if (elapsedNs > 0) line += ", " + byteCount(qint64(rate(done, elapsedNs))) + "/s";
    return line + timeLeft(done, total, elapsedNs);
}

QString countLine(int done, int total, int failures, const QString& noun, int64_t elapsedNs) {
    QString line = QString::number(done);
    if (total > 0) line += " of " + QString::number(total);
    line += ' ' + noun;
    if (failures > 0) line += ", " + QString::number(failures) + " failed";
    return line + timeLeft(done, total, elapsedNs);
}

ProgressLine::ProgressLine(std::ostream& err, bool shown)
    : err_(err), shown_(shown), startNs_(platform::clock().monotonicNs()) {}

ProgressLine::~ProgressLine() {
    end();
}

void ProgressLine::showBytes(qint64 done, qint64 total) {
    if (!shown_) return;
    Shown shown;
    shown.done = done;
    shown.total = total;
    show(std::move(shown));
}

void ProgressLine::showCount(int done, int total, int failures, const QString& noun) {
    if (!shown_) return;
    Shown shown;
    shown.bytes = false;
    shown.done = done;
    shown.total = total;
    shown.failures = failures;
    shown.noun = noun;
    show(std::move(shown));
}

void ProgressLine::show(Shown shown) {
    const int64_t now = platform::clock().monotonicNs();
    shown.elapsedNs = now - startNs_;
    const bool complete = shown.total > 0 && shown.done >= shown.total;
    // open_ comes first because lastDrawNs_ starts at INT64_MIN, and subtracting that would
    // overflow. A newer state replaces the parked one and makes an older pending_ text stale.
    if (open_ && !complete && now - lastDrawNs_ < kRedrawNs) {
        waiting_ = std::move(shown);
        pending_.clear();
        return;
    }
    waiting_.reset();
    draw(text(shown), complete);
}

QString ProgressLine::text(const Shown& shown) const {
    return shown.bytes ? bytesLine(shown.done, shown.total, shown.elapsedNs)
                       : countLine(int(shown.done), int(shown.total), shown.failures, shown.noun,
                                   shown.elapsedNs);
}

void ProgressLine::draw(QString text, bool complete) {
    const int64_t now = platform::clock().monotonicNs();
    // A complete state ignores the interval and is skipped only if the same text already stands
    // there.
    if (open_ && (complete ? text == last_ : now - lastDrawNs_ < kRedrawNs)) {
        if (text != last_) pending_ = text;
        return;
    }
    lastDrawNs_ = now;
    last_ = text;
    pending_.clear();
    waiting_.reset();
    // Blanks over what is left of a longer line before.
    const QString padded = text.leftJustified(lastWidth_);
    // The width without the padding: the blanks just written need no blanking next time.
    lastWidth_ = text.size();
    err_ << '\r' << padded.toStdString() << std::flush;
    open_ = true;
}

void ProgressLine::clear() {
    if (!open_) return;
    err_ << '\r' << std::string(size_t(lastWidth_), ' ') << '\r' << std::flush;
    open_ = false;
    lastWidth_ = 0;
    pending_.clear();
    waiting_.reset();
}

void ProgressLine::end() {
    if (!open_) return;
    if (waiting_) {
        // The parked state is formatted only now, with the elapsed time of its own show.
        const QString last = text(*waiting_);
        waiting_.reset();
        if (last != last_) pending_ = last;
    }
    if (!pending_.isEmpty()) draw(pending_, true);  // the last state, not the last one drawn
    err_ << '\n' << std::flush;
    open_ = false;
    lastWidth_ = 0;
}

}  // namespace zelkit::cli
