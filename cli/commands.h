#pragma once

#include <QString>
#include <QStringList>

#include "cli.h"

namespace zelkit::cli {

// One function per command: takes the words after the command's name.
int cmdExtract(const QStringList& args, Io& io);
int cmdSettings(const QStringList& args, Io& io);
int cmdIni(const QStringList& args, Io& io);
int cmdTag(const QStringList& args, Io& io);
int cmdDemo(const QStringList& args, Io& io);

// The markers and options of an extraction walk.
struct WalkOptions {
    QString areaStart, areaEnd, ruleStart, ruleEnd;
    bool ruleIn = false;
    int addChars = 0;
};

// The outcome of a walk: the items cut, or the message of the marker that was missing.
struct WalkResult {
    QStringList items;
    QString missing;  // "" when the walk ended normally
};

// Walks `page` with a zParser in the calling order its clients use.
WalkResult walkPage(const QString& page, const WalkOptions& options);

}  // namespace zelkit::cli
