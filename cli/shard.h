#pragma once

#include <QString>
#include <QStringList>

#include "cli.h"
#include "options.h"

namespace zelkit::cli {

// One share of a job split among N processes (GNU parallel, an indexed Job, an array job):
// the share K of N takes the work items whose 0-based index modulo N is K.
struct Shard {
    int index = 0;
    int count = 1;
    bool takes(qsizetype item) const { return item % count == index; }
};

QString refuseShard(const QString& name, const QString& value);
// "--shard K/N", or "--shard auto/N" with K from JOB_COMPLETION_INDEX (Kubernetes indexed
// Jobs) or else SLURM_ARRAY_TASK_ID (Slurm job arrays).
inline constexpr Option shardOption{.name = "--shard", .value = "K/N", .refuse = refuseShard};
inline constexpr Option topicsOption{"--topics", "FILE"};
// How --shard reads, for the commands' help.
inline constexpr char kShardHelp[] =
    "  --shard K/N        does only share K of N (0 <= K < N): the work items whose 0-based\n"
    "                     index modulo N is K; auto/N takes K from JOB_COMPLETION_INDEX\n"
    "                     (Kubernetes indexed Jobs) or else SLURM_ARRAY_TASK_ID (Slurm arrays)\n";

// The share --shard names (the whole job when it is not given); the value is checked already.
Shard shardOf(const Args& args);
// The topics of a topics file (- is standard input): one a line, blank lines skipped, the line
// kept as it is otherwise (commas are data).
QStringList readTopics(const QString& path, Io& io);

}  // namespace zelkit::cli
