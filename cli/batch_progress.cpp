/*
 * Keeps a running count of a batch's site lines and draws it on a progress line. The constructor
 * reads the script once for the total; after that watch_ passes the text of script lines to
 * started. A site line that succeeds gives no signal of its own: it counts as done when the next
 * line starts or finish(true) comes, unless siteFailed closed it first.
 */
#include "batch_progress.h"

#include <zelkit/files/zfile.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/paths_p.h>
#include "progress.h"

namespace zelkit::cli {

namespace {

// The lines the runner runs: those of the section (after its "[name]" line, up to the next
// section), or, without one, every line but the section names.
QStringList linesToRun(const QString& scriptPath, const QString& section) {
    ListModel lines;
    zFile().LoadListBox(lines, platform::normalizePath(scriptPath));
    const QString header = '[' + section.toLower() + ']';
    QStringList run;
    bool inSection = section.isEmpty();
    for (const QString& line : lines.items()) {
        if (section.isEmpty()) {
            if (!line.startsWith(u'[')) run << line;
        } else if (!inSection) {
            // The header matches whatever its case; lines before it are dropped.
            inSection = line.toLower() == header;
        } else if (line.startsWith(u'[')) {
            break;
        } else {
            run << line;
        }
    }
    return run;
}

}  // namespace

bool isSiteLine(const QString& line) {
    QString first;
    // Leading empty fields are skipped, so ";;msg;hi" is judged by "msg".
    for (const QString& field : line.split(u';')) {
        if (!field.isEmpty()) {
            first = field;
            break;
        }
    }
    if (first.isEmpty() || first.startsWith(QLatin1String("//"))) return false;
    // "@@" is tested before "@", which it also starts with; "@@exit" is thus judged as "exit".
    if (first.startsWith(QLatin1String("@@"))) {
        first.remove(0, 2);
    } else if (first.startsWith(u'@')) {
        first.remove(0, 1);
    }
    const QString command = first.toLower();
    return command != QLatin1String("exit") && command != QLatin1String("msg") &&
           command != QLatin1String("pause") && command != QLatin1String("extract") &&
           !command.startsWith(QLatin1String("useragent"));
}

BatchProgress::BatchProgress(const QString& scriptPath, const QString& section, ProgressLine& line)
    : line_(line), watch_([this](int, const QString& text) { started(text); }) {
    for (const QString& l : linesToRun(scriptPath, section)) total_ += isSiteLine(l) ? 1 : 0;
}

void BatchProgress::started(const QString& line) {
    if (inSite_) ++done_;
    inSite_ = isSiteLine(line);
    redraw();
}

void BatchProgress::siteFailed() {
    if (inSite_) ++failed_;
    // Without this, the next started would count the failed line as done as well.
    inSite_ = false;
    redraw();
}

void BatchProgress::finish(bool completed) {
    if (inSite_) ++(completed ? done_ : failed_);
    inSite_ = false;
    redraw();
    line_.end();
}

void BatchProgress::redraw() {
    line_.showCount(done_, total_, failed_, "site lines");
}

}  // namespace zelkit::cli
