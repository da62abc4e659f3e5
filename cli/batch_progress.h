#pragma once

#include <QSet>
#include <QString>

#include <zelkit/browser/batch_line_watch_p.h>

namespace zelkit::cli {

class ProgressLine;

// Whether a script line is a site line: one that opens a site or fills the loaded page's form
// ("auto"), not a command (msg, pause, useragentN, extract, exit) or a comment.
bool isSiteLine(const QString& line);

// Draws a batch's progress by site lines on a progress line while it lives: done of total,
// the failed ones and the time left.
class BatchProgress {
  public:
    // `section` is the script's section name ("" for the whole script).
    BatchProgress(const QString& scriptPath, const QString& section, ProgressLine& line);
    // The batch ended: completed, or stopped in the site line it was running.
    void finish(bool completed);
    // The site line running failed (the batch may go on with the next site).
    void siteFailed();
    // Draws the line again (after something else was printed).
    void redraw();

  private:
    void started(const QString& line);

    ProgressLine& line_;
    int total_ = 0, done_ = 0, failed_ = 0;
    bool inSite_ = false;  // a site line runs
    BatchLineWatchScope watch_;
};

}  // namespace zelkit::cli
