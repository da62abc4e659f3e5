/*
 * Turns the --shard value into a share of the work and reads the topics such shares can be cut
 * from. One parser serves two callers: refuseShard hands back only its error text, empty for a
 * good value, while shardOf returns the share or throws UsageError with the same text.
 */
#include "shard.h"

#include <QRegularExpression>

#include "io.h"

namespace zelkit::cli {

namespace {

// The largest number of shares: far beyond any fan-out, small enough to stay an int.
constexpr int kMaxShards = 1000000;

struct Parsed {
    Shard shard;
    QString error;  // "" when the value is good
};

Parsed parseShard(const QString& name, const QString& value) {
    // At most seven digits a side keeps toInt within int range; a value that does not match leaves
    // the count at 0, which the range check refuses. Refusing 0 also matters to Shard::takes,
    // which divides by the count.
    static const QRegularExpression form("^(auto|\\d{1,7})/(\\d{1,7})$");
    const auto m = form.match(value);
    const int count = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (count < 1 || count > kMaxShards) {
        return {{},
                QStringLiteral("%1 needs K/N or auto/N (N from 1 to %2, 0 <= K < N), not "
                               "\"%3\"")
                    .arg(name)
                    .arg(kMaxShards)
                    .arg(value)};
    }
    QString index = m.captured(1), from;
    if (index == QLatin1String("auto")) {
        for (const char* variable : {"JOB_COMPLETION_INDEX", "SLURM_ARRAY_TASK_ID"}) {
            // The first variable that is set wins, even when its text is empty or no number; the
            // check of K then refuses it and names the variable.
            if (qEnvironmentVariableIsSet(variable)) {
                from = QString::fromLatin1(variable);
                index = qEnvironmentVariable(variable);
                break;
            }
        }
        if (from.isEmpty()) {
            return {{},
                    QStringLiteral("%1 %2: neither JOB_COMPLETION_INDEX nor "
                                   "SLURM_ARRAY_TASK_ID is set")
                        .arg(name, value)};
        }
    }
    bool ok = false;
    const int k = index.toInt(&ok);
    // K is 0-based, so 3/3 is refused with "not a share from 0 to 2", while 2/3 takes items 2, 5,
    // 8.
    if (!ok || k < 0 || k >= count) {
        const QString what = from.isEmpty() ? QStringLiteral("K") : from;
        return {{},
                QStringLiteral("%1 %2: %3 is \"%4\", not a share from 0 to %5")
                    .arg(name, value, what, index)
                    .arg(count - 1)};
    }
    return {{k, count}, {}};
}

}  // namespace

QString refuseShard(const QString& name, const QString& value) {
    return parseShard(name, value).error;
}

Shard shardOf(const Args& args) {
    // The default share is 0 of 1, which takes every item.
    if (!args.has(shardOption.name)) return {};
    const Parsed p = parseShard(shardOption.name, args.value(shardOption.name));
    if (!p.error.isEmpty()) throw UsageError(p.error);
    return p.shard;
}

QStringList readTopics(const QString& path, Io& io) {
    QStringList topics;
    for (QString line : readInput(path, io).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // Trimming only decides whether the line is blank; the topic keeps its outer spaces.
        if (!line.trimmed().isEmpty()) topics << line;
    }
    return topics;
}

}  // namespace zelkit::cli
