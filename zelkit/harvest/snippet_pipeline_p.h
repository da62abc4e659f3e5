#pragma once

#include <QString>
#include <QStringList>

#include <zelkit/frame/event.h>

namespace zelkit {

class ResultsList;
class zParser;

// Which variant of the cleaning steps a harvesting procedure runs.
enum class SnippetProfile {
    ProfileContentList,  // zContentList.ProcessData
    ProfileBrowserPage,  // a page held by the embedded browser
    ProfileFetchedPage,  // a page fetched over HTTP
};
inline constexpr SnippetProfile ProfileContentList = SnippetProfile::ProfileContentList;
inline constexpr SnippetProfile ProfileBrowserPage = SnippetProfile::ProfileBrowserPage;
inline constexpr SnippetProfile ProfileFetchedPage = SnippetProfile::ProfileFetchedPage;

// The outcome of CleanSnippet.
struct CleanedSnippet {
    bool accepted = false;
    QString snippet;
};

// Cleans the fragment held in the extractor's ExtractedText into a snippet,
// or rejects it. The markup removals of the first step are stored back into
// ExtractedText; after that the extractor is not touched.
CleanedSnippet CleanSnippet(zParser& extractor, SnippetProfile profile);

// What AcceptSnippet uses of the control that runs it: its results list, its
// BeforeAddingItem event (sItemValue, newValue by reference) and the string
// field passed as newValue.
struct SnippetOwner {
    ResultsList& results;
    Event<const QString&, QString&>& BeforeAddingItem;
    QString& newValue;
};

// Drops a snippet already in the list, lets the host replace or skip it,
// applies the profile's minimum length and full stop, and appends the item as
// the current item. True when an item was appended.
bool AcceptSnippet(SnippetOwner owner, const QString& snippet, SnippetProfile profile);

// The site names the cleaning replaces: three article directories (each becomes
// "- Article") and one video site (it becomes "Video Site"). A library-wide
// setting; the defaults are well-known hosts of each kind.
struct SnippetSiteNames {
    QStringList articleDirectories;
    QString videoSite;
};
SnippetSiteNames snippetSiteNames();
// Exactly three article directories are needed; anything else is the
// invalid-argument error. An empty name replaces nothing.
void setSnippetSiteNames(const SnippetSiteNames& names);
// The built-in names.
SnippetSiteNames defaultSnippetSiteNames();

}  // namespace zelkit
