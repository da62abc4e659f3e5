#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "cli.h"

namespace zelkit::cli {

// A wrong command line: the message is printed on stderr and the tool exits 2.
struct UsageError : std::runtime_error {
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A command line split into flags ("--name value" or "--name") and positional words.
class Args {
  public:
    // `valued` lists the flags that take a value, `switches` those that do not.
    Args(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& switches);

    bool has(const QString& flag) const {
        return switches_.contains(flag) || values_.contains(flag);
    }
    QString value(const QString& flag, const QString& fallback = {}) const;
    int intValue(const QString& flag, int fallback) const;
    const QStringList& positional() const { return positional_; }
    // Fails unless the number of positional words is between min and max.
    void expectPositional(int min, int max) const;

  private:
    QMap<QString, QString> values_;
    QSet<QString> switches_;
    QStringList positional_;
};

// The text of a file, or of standard input for "-" (raises UsageError when unreadable).
QString readInput(const QString& path, Io& io);
// Fails with UsageError unless the file exists and can be read.
void requireReadable(const QString& path);
void printLine(Io& io, const QString& line);
void printError(Io& io, const QString& line);

}  // namespace zelkit::cli
