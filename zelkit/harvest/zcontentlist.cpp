/*
 * Builds page addresses from an engine's settings and harvests text items out of the HTML handed
 * to it. LoadEngine or Reglas stores the delimiters, ConstructUrlToDownload fills in the address
 * templates, and ProcessData checks a page, cuts pieces from it with the parser and passes them
 * through CleanSnippet and AcceptSnippet into the results list. The rules have to be stored before
 * ProcessData runs, because it reads them from the shared private state. Page problems go to the
 * host as ContentParserError, together with a flag that describes the latest page. The list
 * operations work on the same results list the widget shows.
 */
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/harvest/zcontentlistwidget.h>

#include <QWidget>

#include <zelkit/extract/zparser.h>
#include <zelkit/files/zconfigfile.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/harvest/snippet_pipeline_p.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/tools/ztools.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zContentList)

namespace {

struct ErrorPage {
    // Matching is by substring, so "ccess denied" covers both "Access denied" and "access denied".
    const char* text;     // searched for, case-sensitively
    const char* message;  // reported as sValue
};

// Error and block pages recognised after the size tests, in the order they are tested.
const ErrorPage kErrorPages[] = {
    {"Error 404", "Error 404"},
    {"Page Not Found", "Page Not Found"},
    {"404 Not Found", "404 Not Found"},
    {"don't have permission to access", "don't have permission to access"},
    {"ccess denied", "accesss denied"},
    {"The requested URL could not be retrieved", "The requested URL could not be retrieved"},
    {"<h1>ERROR</h1>", "<h1>ERROR</h1>"},
    {"Our systems have detected unusual traffic from your computer network.",
     "unusual traffic from your computer network"},
};

// The message of the first error page the text is recognised as, or a null string.
QString navigationError(const QString& page) {
    // Size is tested first, so an empty page gets this message whatever else is wrong.
    if (page.size() < 100) return "(Less than 100 chars found on page)";
    const QString host = QString::fromLatin1(platform::kBrowserErrorHost);
    // The host name counts only on pages of 100 to 499 characters; a longer page may mention it
    // and still be harvested.
    if (page.size() < 500 && page.contains(host)) return host + " (and less than 500 chars)";
    for (const ErrorPage& e : kErrorPages) {
        if (page.contains(QLatin1String(e.text))) return QString::fromLatin1(e.message);
    }
    // ProcessData tests for null, so a recognised page must return a non-null message.
    return {};
}

}  // namespace

struct zContentList::Private {
    std::unique_ptr<ResultsList> results;
    zConfigFile zConfigFile1;
    zParser zParser1;
    zTools zTools1;
    QString lblInicioArea, lblFinArea, lblInicioRegla, lblFinRegla, lblBasicUrl, lblParamSite,
        lblParamPaging, lblPageMustContain, lblPageMustNotContain;
    // Cleared when ProcessData starts; set by report() and when the parser refuses the source.
    bool contentParserErrorFound = false;
    // Handed by reference to BeforeAddingItem. AcceptSnippet empties it before raising the event,
    // so one item's replacement cannot carry over to the next.
    QString newValue;
};

// A new control takes the size its surface is made with.
zContentList::zContentList()
    : VisualControl("zContentList", QSize()), d(std::make_unique<Private>()) {
    // The list keeps references to this control's events and calls back through this, so it is
    // built here rather than in Private. The callback reshuffles the stored items before each draw
    // of PickRandomContent.
    d->results = std::make_unique<ResultsList>(
        ResultsList::Events{Click, DblClick, RghtClick, &MouseMove}, [this] { Randomize(); });
}

// The body runs before d is destroyed, so the widget goes while the list it displays still exists.
zContentList::~zContentList() {
    deleteWidget();  // it shows the results list
}

bool zContentList::ContentParserErrorFound() const {
    return d->contentParserErrorFound;
}
// The list is created once in the constructor, so the reference holds for the control's lifetime.
ResultsList& zContentList::results() {
    return *d->results;
}

void zContentList::AddItem(const QString& sItem) {
    d->results->AddItem(sItem);
}
void zContentList::RemoveItem(int16_t intItem) {
    d->results->RemoveItem(intItem);
}
int16_t zContentList::ListCount() const {
    return d->results->ListCount();
}
void zContentList::ListIndex(int16_t intItem) {
    d->results->ListIndex(intItem);
}
QString zContentList::Text() const {
    return d->results->Text();
}
QVariant zContentList::RemoveActiveItem() {
    return d->results->RemoveActiveItem();
}
QVariant zContentList::Clear() {
    return d->results->Clear();
}
QVariant zContentList::SaveResults(const QString& sFile) {
    return d->results->SaveResults(sFile);
}
QVariant zContentList::LoadResults(const QString& sFile) {
    return d->results->LoadResults(sFile);
}
void zContentList::Ordenar() {
    d->results->Ordenar();
}
void zContentList::RemoveDuplicates() {
    d->zTools1.RemoveDuplicates(d->results->lstResults());
}
QString zContentList::PickRandomItem() {
    return d->results->PickRandomItem();
}
QString zContentList::PickRandomContent(const QString& sStartWith) {
    return d->results->PickRandomContent(sStartWith);
}
void zContentList::Randomize() {
    d->zTools1.RandomizeList(d->results->lstResults());
}

void zContentList::LoadEngine(const QString& sFile) {
    d->zConfigFile1.LoadConfigFile(sFile);  // a bad file leaves an empty engine
    d->lblInicioArea = d->zConfigFile1.ReadSetting("INICIOAREA");
    d->lblFinArea = d->zConfigFile1.ReadSetting("FINAREA");
    d->lblInicioRegla = d->zConfigFile1.ReadSetting("INICIOREGLA");
    d->lblFinRegla = d->zConfigFile1.ReadSetting("FINREGLA");
    d->lblBasicUrl = d->zConfigFile1.ReadSetting("BASICURL");
    d->lblParamSite = d->zConfigFile1.ReadSetting("PARAM_SITE");
    d->lblParamPaging = d->zConfigFile1.ReadSetting("PARAM_PAGING");
    d->lblPageMustContain = d->zConfigFile1.ReadSetting("PAGEMUSTCONTAIN");
    d->lblPageMustNotContain = d->zConfigFile1.ReadSetting("PAGEMUSTNOTCONTAIN");
}

// Replaces just the four delimiters. The address templates and the two page conditions keep what
// the last LoadEngine gave them.
void zContentList::Reglas(const QString& sInicioArea, const QString& sFinArea,
                          const QString& sInicioRegla, const QString& sFinRegla) {
    d->lblInicioArea = sInicioArea;
    d->lblFinArea = sFinArea;
    d->lblInicioRegla = sInicioRegla;
    d->lblFinRegla = sFinRegla;
}

// Keys match in any letter case, and an unknown key gives a null string. After Reglas the
// delimiters returned are the ones set there, not those of the engine file.
QString zContentList::engineValue(const QString& key) const {
    const QString k = key.toUpper();
    if (k == "INICIOAREA") return d->lblInicioArea;
    if (k == "FINAREA") return d->lblFinArea;
    if (k == "INICIOREGLA") return d->lblInicioRegla;
    if (k == "FINREGLA") return d->lblFinRegla;
    if (k == "BASICURL") return d->lblBasicUrl;
    if (k == "PARAM_SITE") return d->lblParamSite;
    if (k == "PARAM_PAGING") return d->lblParamPaging;
    if (k == "PAGEMUSTCONTAIN") return d->lblPageMustContain;
    if (k == "PAGEMUSTNOTCONTAIN") return d->lblPageMustNotContain;
    return {};
}

QVariant zContentList::ConstructUrlToDownload(const QString& sMainTopic,
                                              const QString& sOptAdditionalKeyword,
                                              const QVariant& sOptDomainSpecific,
                                              int16_t intOptPageNumber) {
    QString url = d->lblBasicUrl;
    // The topic is quoted and the additional keyword stays outside the quotes: topic red shoes
    // with keyword cheap gives "red shoes" cheap.
    QString keyword = "\"" + sMainTopic + "\"";
    if (!sOptAdditionalKeyword.isEmpty()) keyword += " " + sOptAdditionalKeyword;
    url = d->zParser1.StrReplace(url, "#KEYWORD#", keyword, 0);

    const QString site = variantText(sOptDomainSpecific);
    // The site part needs both a template in the engine and a site from the caller; otherwise the
    // address goes without it.
    if (!d->lblParamSite.isEmpty() && !site.isEmpty()) {
        url += d->zParser1.StrReplace(d->lblParamSite, "#SITE#", site, 0);
    }

    // Page 0 adds no paging part. For n = 2, #BYPAGE# becomes 3, #BYPAGE-1# becomes 2 and
    // #BYNEXT10# becomes 21, the digit 1 being appended as text rather than added.
    const int n = intOptPageNumber;
    if (!d->lblParamPaging.isEmpty() && n != 0) {
        // The page number is 16-bit: the next page of 32767 cannot be counted.
        if (n == 32767) throw Error(ErrorCode::Overflow, "page 32767 has no next page number");
        QString paging =
            d->zParser1.StrReplace(d->lblParamPaging, "#BYPAGE#", QString::number(n + 1), 0);
        paging = d->zParser1.StrReplace(paging, "#BYPAGE-1#", QString::number(n), 0);
        paging = d->zParser1.StrReplace(paging, "#BYNEXT10#", QString::number(n) + "1", 0);
        url += paging;
    }
    return url;
}

bool zContentList::IsConnected() const {
    return platform::internetConnected();
}

QString zContentList::GetFullPathOfDownloadedFile() const {
    const QString folder = platform::libraryFolder();
    if (folder.isEmpty()) return {};
    return platform::joinPath(folder, "oddld.htm");
}

// mustBePresent is true when a needed text is missing, and false when the error is something found
// on the page. The flag is set after the event is raised, so it is meant to be read once
// ProcessData has returned.
void zContentList::report(const QString& element, const QString& value, bool mustBePresent,
                          const QString& page) {
    QString sElement = element;  // the host may change its copy; it has no effect
    ContentParserError(sElement, value, mustBePresent, page);
    d->contentParserErrorFound = true;
}

// Appends to the list without clearing it, so several pages can accumulate. The checks run in a
// fixed order and the first failure ends the call with a single report. An empty condition is
// skipped; the others are case-sensitive.
void zContentList::ProcessData(const QString& sCodigoHtml) {
    d->contentParserErrorFound = false;

    if (!d->lblPageMustContain.isEmpty() && !sCodigoHtml.contains(d->lblPageMustContain)) {
        return report("PageMustContain", d->lblPageMustContain, true, sCodigoHtml);
    }
    if (!d->lblPageMustNotContain.isEmpty() && sCodigoHtml.contains(d->lblPageMustNotContain)) {
        return report("PageMustNotContain", d->lblPageMustNotContain, false, sCodigoHtml);
    }
    if (const QString message = navigationError(sCodigoHtml); !message.isNull()) {
        return report("NavigationError", message, false, sCodigoHtml);
    }

    // The parser is reused from page to page, so its state and position are reset before the new
    // source goes in.
    zParser& p = d->zParser1;
    p.Reset();
    p.setCurrentPosition(qint64(0));
    p.setSource(sCodigoHtml);
    // A parser error sets the flag without raising ContentParserError.
    if (p.ErrorFound()) {
        d->contentParserErrorFound = true;
        return;
    }

    p.setStartingAreaCode(d->lblInicioArea);
    if (!p.StartingAreaCodeFound())
        return report("InicioDeArea", d->lblInicioArea, true, sCodigoHtml);
    p.setEndingAreaCode(d->lblFinArea);
    if (!p.EndingAreaCodeFound()) return report("FinDeArea", d->lblFinArea, true, sCodigoHtml);

    const SnippetOwner owner{*d->results, BeforeAddingItem, d->newValue};
    int16_t intPassCount = 0;
    while (!p.EndOfArea()) {
        // Every operation of a pass runs under skip-on-error.
        skipOnError([&] { p.setStartingRuleAddChars(0); });
        skipOnError([&] { p.setStartingRuleCode(d->lblInicioRegla); });
        // A missing delimiter is an error only on the first pass; later it means the items have
        // run out. With three items in the area, the fourth pass finds no start, the count is 3,
        // and the method returns with the flag still false.
        if (!p.StartingRuleCodeFound()) {
            if (intPassCount == 0) report("InicioDeRegla", d->lblInicioRegla, true, sCodigoHtml);
            return;
        }
        skipOnError([&] { p.setEndingRuleCode(d->lblFinRegla); });
        if (!p.EndingRuleCodeFound()) {
            if (intPassCount == 0) report("FinDeRegla", d->lblFinRegla, true, sCodigoHtml);
            return;
        }
        skipOnError([&] { p.setStartingRuleCodeIn(false); });
        skipOnError([&] { p.Extract(); });
        // A pass that found the area used up cuts nothing: ExtractedText still
        // holds the previous item, which must not be harvested twice.
        if (p.EndOfArea()) return;
        const QString extracted = variantText(p.ExtractedText());
        if (!extracted.isEmpty()) {
            // The host gets a copy of the raw text, and cleaning reads the parser's own, so edits
            // to sLine do not reach the list. Separate guards let cleaning go ahead even if this
            // event fails.
            skipOnError([&] {
                QString sLine = extracted;
                ExtractedLineWithoutFiltering(sLine);
            });
            skipOnError([&] {
                // This profile rejects any colon left after cleaning, and spaced hyphens become
                // colons first: "Solar - a guide" turns into "Solar: a guide" and is dropped. An
                // accepted snippet can still be refused as a duplicate or skipped by the host.
                const CleanedSnippet c = CleanSnippet(p, ProfileContentList);
                if (c.accepted) AcceptSnippet(owner, c.snippet, ProfileContentList);
            });
        }
        // The count only tells the first pass from the later ones; it stops at
        // its 16-bit limit rather than wrapping back to zero.
        if (intPassCount < 32767) ++intPassCount;
    }
}

QWidget* zContentList::createWidget(QWidget* parent) {
    // A surface that is being adopted is used as it is; parent matters only when a new one is
    // made. The list box is then created inside whichever surface was chosen.
    QWidget* surface = adoptingWidget<zContentListWidget>();
    if (!surface) surface = new zContentListWidget(*this, parent);
    d->results->view(surface);
    return surface;
}

// Does nothing until the list box exists, so a resize before the widget is created is harmless.
void zContentList::Resize() {
    d->results->fillParent();
}

}  // namespace zelkit
