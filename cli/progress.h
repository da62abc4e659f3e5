#pragma once

#include <QString>
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "cli.h"

namespace zelkit::cli {

class Args;

// Whether a command draws its progress: --progress forces it, -q/--quiet silences it, and
// otherwise it is drawn only when stderr is a terminal (a log file gets no carriage returns).
bool progressShown(bool terminal, bool quiet, bool forced);
// Whether the command's stderr is the process's own, and that a terminal.
bool stderrIsTerminal(const Io& io);
// The same for a command's words and streams.
bool progressShown(const Args& args, const Io& io);

// The texts of a progress line. `elapsedNs` is the time since the work began.
// "512 B", "1.5 KiB", "12.0 MiB", "3.2 GiB"
QString byteCount(qint64 bytes);
// "0:07", "12:30", "1:02:03"
QString duration(int64_t seconds);
// "1.5 MiB of 4.0 MiB, 37%, 512 KiB/s, 0:05 left" (total 0: unknown, "1.5 MiB, 512 KiB/s")
QString bytesLine(qint64 done, qint64 total, int64_t elapsedNs);
// "3 of 10 site lines, 1 failed, 0:14 left" (total 0: unknown, "3 pages"; no failures: no
// "failed")
QString countLine(int done, int total, int failures, const QString& noun, int64_t elapsedNs);

// One progress line on stderr, redrawn in place: at most every tenth of a second of the
// library's clock (platform::clock()), always when the work is complete, and with its last
// state when it ends. Draws nothing when not shown.
class ProgressLine {
  public:
    ProgressLine(std::ostream& err, bool shown);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void showBytes(qint64 done, qint64 total);
    void showCount(int done, int total, int failures, const QString& noun);
    // Ends a line drawn (a line break), so that a message can follow on a line of its own;
    // the next show starts a new line.
    void end();
    // Blanks a line drawn and goes back to its start, so that other output can take its place;
    // the next show draws at once.
    void clear();
    bool shown() const { return shown_; }

  private:
    // What a show asked to draw, kept as numbers while the redraw waits: most shows of a fast
    // transfer come within a tenth of a second of the last draw, and are never formatted.
    struct Shown {
        bool bytes = true;
        qint64 done = 0, total = 0;
        int failures = 0;
        QString noun;
        int64_t elapsedNs = 0;
    };
    void show(Shown shown);
    QString text(const Shown& shown) const;
    void draw(QString text, bool complete);  // by value: it may be pending_

    std::ostream& err_;
    bool shown_;
    int64_t startNs_;
    int64_t lastDrawNs_ = INT64_MIN;
    qsizetype lastWidth_ = 0;
    QString last_, pending_;        // drawn last; shown since but not drawn yet
    std::optional<Shown> waiting_;  // shown since, not drawn yet nor formatted
    bool open_ = false;
};

}  // namespace zelkit::cli
