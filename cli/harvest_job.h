#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "cli.h"

namespace zelkit {
class zContentList;
}

namespace zelkit::cli {

// What to fetch: a topic, an optional keyword and site, and how many result pages.
struct HarvestRequest {
    QString topic, keyword, site;
    int pages = 1;
};

class ProgressLine;

// Prints each ContentParserError of the control on stderr from now on, as
// "zelkit COMMAND: ContentParserError <sElement>: <sValue>", on a line of its own.
void reportParserErrors(zContentList& list, Io& io, ProgressLine& line,
                        const char* command = "harvest");

// What one page added to the results: its number (from 0), its address and the new snippets.
using PageHarvested =
    std::function<void(int page, const QString& address, const QStringList& snippets)>;

// Builds the URL of pages 0 to pages - 1 with the loaded engine, fetches each
// with zTools.GetHTML and harvests it with ProcessData, counting the pages on the
// progress line. A page that could not be fetched is reported with its cause.
// Returns whether a page could not be fetched or the last page stopped on a problem.
bool harvestPages(zContentList& list, const HarvestRequest& request, Io& io, ProgressLine& line,
                  const PageHarvested& onPage = {});

}  // namespace zelkit::cli
