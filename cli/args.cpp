/*
 * Parses a command line into flag values, switches and positional words, and gives commands
 * helpers to read input and write lines. The constructor does all the splitting; the other Args
 * methods look up what it stored. What the user got wrong is thrown as UsageError, for the caller
 * to turn into a message and an exit code. Input from a real path passes requireReadable first,
 * then is read whole and decoded.
 */
#include "args.h"

#include <QFileInfo>
#include <iostream>
#include <iterator>

#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>

namespace zelkit::cli {

Args::Args(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& switches) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A bare "--" and single-dash words are positional, so "-" can stand for standard input.
        if (a.startsWith("--") && a.size() > 2) {
            QString name = a, inlineValue;
            const bool hasInline = a.contains('=');
            if (hasInline) {
                name = a.section('=', 0, 0);
                // The split is at the first '=', so "--param1=a=b" gives the name "--param1" and
                // the value "a=b".
                inlineValue = a.section('=', 1);
            }
            if (valued.contains(name)) {
                if (hasInline) {
                    values_[name] = inlineValue;
                } else if (i + 1 < args.size()) {
                    // The next word is taken as it is, even when it starts with "--"; a repeated
                    // flag keeps its last value.
                    values_[name] = args[++i];
                } else {
                    throw UsageError(name + " needs a value");
                }
            } else if (switches.contains(name) && !hasInline) {
                switches_.insert(name);
            } else {
                // A known switch written with a value, as in "--name=1", ends here too.
                throw UsageError("unknown option " + a);
            }
        } else {
            positional_ << a;
        }
    }
}

QString Args::value(const QString& flag, const QString& fallback) const {
    return values_.value(flag, fallback);
}

int Args::intValue(const QString& flag, int fallback) const {
    if (!values_.contains(flag)) return fallback;
    bool ok = false;
    const int v = values_[flag].toInt(&ok);
    if (!ok) throw UsageError(flag + " needs a whole number, not \"" + values_[flag] + "\"");
    return v;
}

void Args::expectPositional(int min, int max) const {
    if (positional_.size() < min) throw UsageError("missing arguments");
    // With more than max words, index max is the first surplus one.
    if (positional_.size() > max) throw UsageError("unexpected argument " + positional_[max]);
}

void requireReadable(const QString& path) {
    const QFileInfo info(platform::normalizePath(path));
    if (!info.exists()) throw UsageError("cannot read " + path + ": no such file");
    if (info.isDir() || !info.isReadable()) throw UsageError("cannot read " + path);
}

QString readInput(const QString& path, Io& io) {
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
        return platform::decodeFile(QByteArray::fromStdString(bytes));
    }
    requireReadable(path);
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    return platform::decodeFile(bytes);
}

void printLine(Io& io, const QString& line) {
    io.out << line.toStdString() << '\n';
}
void printError(Io& io, const QString& line) {
    io.err << line.toStdString() << '\n';
}

}  // namespace zelkit::cli
