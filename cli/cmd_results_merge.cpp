#include <QFile>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_set>

#include <zelkit/platform/paths_p.h>
#include "io.h"
#include "options.h"
#include "results_merge.h"

namespace zelkit::cli {

namespace {

// Reads lines from standard input or from a file, one at a time.
class LineSource {
  public:
    LineSource(const QString& name, Io& io)
        : in_(io.in), stdin_(name == QLatin1String("-")), name_(name) {
        if (!stdin_) {
            file_.setFileName(platform::normalizePath(name));
            if (!file_.open(QIODevice::ReadOnly)) throw UsageError("cannot read " + name);
        }
    }
    bool next(std::string& line) {
        if (stdin_) return bool(std::getline(in_, line));
        // A line read holds at least its line end, so nothing read is the end of the file;
        // atEnd() would say so too early for a pipe or a FIFO, whose bytes are still coming.
        const QByteArray read = file_.readLine();
        if (read.isEmpty()) {
            if (file_.error() != QFileDevice::NoError) throw UsageError("cannot read " + name_);
            return false;
        }
        line = read.toStdString();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return true;
    }

  private:
    std::istream& in_;
    bool stdin_;
    QString name_;
    QFile file_;
};

}  // namespace

int mergeLines(const QStringList& files, Io& io) {
    if (files.isEmpty()) throw UsageError("merge needs at least one FILE");
    if (files.count(QStringLiteral("-")) > 1) throw UsageError("- (standard input) is given twice");
    for (const QString& f : files)
        if (f != QLatin1String("-")) requireReadable(f);  // every file before any output
    std::unordered_set<std::string> seen;
    std::string line;
    for (const QString& f : files) {
        LineSource source(f, io);
        while (source.next(line)) {
            // Dropped before the lookup, so the same text with Windows and Unix line endings
            // counts as one line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || !seen.insert(line).second) continue;
            io.out << line << '\n';
        }
    }
    io.out.flush();
    return 0;
}

}  // namespace zelkit::cli
