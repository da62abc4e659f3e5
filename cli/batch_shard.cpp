/*
 * Blanks out the site lines of a batch script that belong to other shares. kindOf sorts a line by
 * its first field, and shardScriptLines carries one flag, taken, from a site line to the lines
 * that depend on it. The shares agree on the split because each numbers the same site lines in the
 * same order.
 */
#include "batch_shard.h"

#include <zelkit/frame/text_search.h>

namespace zelkit::cli {

namespace {

enum class Kind { Header, Site, Everywhere, WithSite };

Kind kindOf(const QString& line) {
    if (line.startsWith(u'[')) return Kind::Header;
    const QString first = line.section(u';', 0, 0);
    // A line on a condition ("@", "@@") depends on the extract before it.
    if (first.startsWith(u'@') || first.startsWith(QLatin1String("//"))) return Kind::WithSite;
    const QString command = lowerSameLength(first);
    if (command == QLatin1String("exit") || command.startsWith(QLatin1String("useragent")))
        return Kind::Everywhere;
    if (command == QLatin1String("msg") || command == QLatin1String("pause") ||
        command == QLatin1String("extract") || command == QLatin1String("auto"))
        return Kind::WithSite;
    // Whatever is no known command counts as an address.
    return Kind::Site;
}

}  // namespace

QStringList shardScriptLines(const QStringList& lines, const QString& section, Shard shard) {
    const QString header = u'[' + lowerSameLength(section) + u']';
    QStringList out;
    out.reserve(lines.size());
    bool inSection = section.isEmpty();
    qsizetype sites = 0;
    bool taken = true;  // the lines before the first site line
    for (const QString& line : lines) {
        const Kind kind = kindOf(line);
        if (kind == Kind::Header) {
            if (!section.isEmpty()) inSection = lowerSameLength(line) == header;
            out << line;
            continue;
        }
        // The number rises for site lines of the section, from 0, whether or not this share takes
        // them.
        if (inSection && kind == Kind::Site) taken = shard.takes(sites++);
        // Lines outside the section do not run, so they stay as they are.
        const bool keep = !inSection || kind == Kind::Everywhere || taken;
        out << (keep ? line : QStringLiteral("//"));
    }
    return out;
}

}  // namespace zelkit::cli
