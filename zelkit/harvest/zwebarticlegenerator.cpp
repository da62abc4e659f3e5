/*
 * Runs term searches and turns the result pages into a list of cleaned text snippets. Each
 * research method first sets the shared cut term, then builds a request URL and ends in one of two
 * harvests: one reads the page out of the embedded browser, the other fetches it by URL. Both give
 * the page source to the browser object as its last page and pass it to harvestPage, which differs
 * between them only in markers and snippet profile. The parser, browser, cut term and results list
 * live in Private and are reused from search to search, so the order of steps inside a method
 * matters.
 */
#include <zelkit/harvest/zwebarticlegenerator.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>

#include <QWidget>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/harvest/research_requests_p.h>
#include <zelkit/harvest/research_settings_p.h>
#include <zelkit/harvest/results_list.h>
#include <zelkit/harvest/snippet_pipeline_p.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/tools/ztools.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zWebArticleGenerator)

namespace {

// The most one-second pauses a harvest waits for the browser's page, as the batch runner
// does; after them it harvests whatever page the browser holds.
constexpr int kReadyPauses = 25;

// Filled by position in fetchedPageMarkers() and Reglas(), so reordering the fields would swap
// markers without a compile error.
struct Markers {
    QString areaStart, areaEnd, ruleStart, ruleEnd;
};

// The markers of a fetched metasearch page.
const Markers& fetchedPageMarkers() {
    static const Markers m{"webmainresultstitle", "footer-right", "resultDescription", "</div>"};
    return m;
}

// The part of a snippet from the first occurrence of the term up to the next "." after it;
// a null string when either is missing.
QString cutFromTerm(const QString& snippet, const QString& term) {
    // The index found in the lowered copy is applied to the original text, which works only while
    // lowering keeps the length.
    const QString lowerTerm = lowerSameLength(term);
    const qsizetype at = lowerSameLength(snippet).indexOf(lowerTerm);
    if (at < 0) return {};
    // The search for the stop begins after the term, so a "." inside the term does not end the
    // cut. With the term "rust", "See Rust is fast. Yes" gives at = 4 and stop = 16, hence the 12
    // characters "Rust is fast", without the ".".
    const qsizetype stop = snippet.indexOf(u'.', at + lowerTerm.size());
    if (stop < 0) return {};
    return snippet.mid(at, stop - at);
}

// What every research method does first: mute the list's Click for good and choose whether
// snippets are cut from the term.
void beginResearch(ResultsList& results, QString& cutTerm, const QString& sTerm, bool fromTerm) {
    results.setResearchStarted(true);
    // Null means no cut, so a null term is turned into an empty one to keep the cut on. An empty
    // term matches at position 0, and snippets are then cut from their start to the first ".".
    cutTerm = fromTerm ? (sTerm.isNull() ? QString("") : sTerm) : QString();
}

// The walk shared by both harvest procedures: the page, lower-cased, through the extractor
// with the markers, each fragment through the profile's pipeline into the list.
void harvestPage(zWebArticleGenerator& owner, zParser& p, ResultsList& results, QString& newValue,
                 const QString& cutTerm, const QString& page, const Markers& m,
                 SnippetProfile profile) {
    auto notFound = [&owner](const char* text) {
        QString ErrDesc = QString::fromLatin1(text);  // the host's change has no effect
        owner.AreaNotFound(ErrDesc);
    };
    // The same parser serves every harvest, so it is reset and moved to position 0 before it gets
    // the new page.
    p.Reset();
    p.setCurrentPosition(qint64(0));
    p.setSource(lowerSameLength(page));
    // This exit raises no AreaNotFound; the host hears only about missing markers.
    if (p.ErrorFound()) return;

    p.setStartingAreaCode(m.areaStart);
    if (!p.StartingAreaCodeFound()) return notFound("Inicio de Area No Encontrado");
    p.setEndingAreaCode(m.areaEnd);
    if (!p.EndingAreaCodeFound()) return notFound("Fin de Area No Encontrado");

    // newValue is a reference into Private, so the string outlives this harvest and the next one
    // starts with whatever was left in it.
    const SnippetOwner snippetOwner{results, owner.BeforeAddingItem, newValue};
    // The loop keeps no count of passes: it ends when the parser reports the end of the area or a
    // rule marker is not found. In the second case AreaNotFound is raised even if earlier passes
    // have already added snippets, so the event does not mean that the harvest was empty.
    while (!p.EndOfArea()) {
        // Every operation of a pass runs under skip-on-error.
        skipOnError([&] { p.setStartingRuleAddChars(0); });
        skipOnError([&] { p.setStartingRuleCode(m.ruleStart); });
        if (!p.StartingRuleCodeFound()) return notFound("Inicio de Regla No Encontrado");
        skipOnError([&] { p.setEndingRuleCode(m.ruleEnd); });
        if (!p.EndingRuleCodeFound()) return notFound("Fin de Regla No Encontrado");
        skipOnError([&] { p.setStartingRuleCodeIn(false); });
        skipOnError([&] { p.Extract(); });
        // A pass that found the area used up cuts nothing: ExtractedText still holds the
        // previous fragment, which must not be harvested twice.
        if (p.EndOfArea()) return;
        // An empty fragment is passed over, and the next pass looks for the following result.
        if (variantText(p.ExtractedText()).isEmpty()) continue;
        // Cleaning, cutting and accepting share one guard: an error in any of them drops this
        // snippet and the loop goes on. The returns inside leave the lambda, not the harvest.
        skipOnError([&] {
            const CleanedSnippet c = CleanSnippet(p, profile);
            if (!c.accepted) return;
            QString snippet = c.snippet;
            // The cut works on the cleaned text, so the term and the "." must have survived
            // CleanSnippet. A null result means one of them is missing, and the snippet is
            // dropped.
            if (!cutTerm.isNull()) {
                snippet = cutFromTerm(snippet, cutTerm);
                if (snippet.isNull()) return;
            }
            AcceptSnippet(snippetOwner, snippet, profile);
        });
    }
}

}  // namespace

struct zWebArticleGenerator::Private {
    explicit Private(std::unique_ptr<platform::Browser> engine)
        : zBrowser1(std::make_unique<zBrowser>(std::move(engine))) {}

    zParser zParser1;
    zTools zTools1;
    std::unique_ptr<zBrowser> zBrowser1;
    std::unique_ptr<ResultsList> results;
    // Empty until Reglas() is called, then kept from search to search.
    Markers reglas;
    QString newValue;
    // The term snippets are cut from, or a null string when the cut is off.
    QString cutTerm;
};

zWebArticleGenerator::zWebArticleGenerator(std::unique_ptr<platform::Browser> engine)
    : VisualControl("zWebArticleGenerator", QSize()),
      d(std::make_unique<Private>(std::move(engine))) {
    // The list is wired to this object's own Click, DblClick and RghtClick, so user actions on the
    // list box surface as events of the control.
    d->results = std::make_unique<ResultsList>(ResultsList::Events{Click, DblClick, RghtClick},
                                               [] { platform::Random::reseed(); });
}

zWebArticleGenerator::~zWebArticleGenerator() {
    // The destructor body runs before d is destroyed, so the widget goes while its list still
    // exists.
    deleteWidget();  // it shows the results list
}

void zWebArticleGenerator::GetDefinitions(const QString& sTerm, const QString& sAdditionalTerm,
                                          bool& StartExtractingFromTerm, const QVariant& sSite) {
    beginResearch(*d->results, d->cutTerm, sTerm, StartExtractingFromTerm);
    const QString url = research::definitionsRequest(researchSettings(), sTerm, sAdditionalTerm,
                                                     variantText(sSite));
    d->zBrowser1->Navigate2(url, {}, {}, {}, research::headerA(), true);
    // With the pause that opens harvestBrowserPage, three seconds pass before Ready() is first
    // asked. Asked straight after Navigate2, it could still answer for the page held before.
    d->zTools1.TimedPause(2);
    platform::yieldEvents();
    harvestBrowserPage();
}

void zWebArticleGenerator::GetDefinitions_SecondPage(const QString& sTerm,
                                                     const QString& sAdditionalTerm,
                                                     bool& StartExtractingFromTerm,
                                                     const QVariant& sSite) {
    beginResearch(*d->results, d->cutTerm, sTerm, StartExtractingFromTerm);
    const QString url =
        research::secondPageRequest(researchSettings(), sTerm, sAdditionalTerm, variantText(sSite));
    // Unlike on the first page, the header depends on the additional term; null and "" count alike
    // as no term.
    const QString header = sAdditionalTerm.isEmpty() ? research::headerB() : research::headerA();
    d->zBrowser1->Navigate2(url, {}, {}, {}, header, true);
    d->zTools1.TimedPause(2);
    harvestBrowserPage();
}

void zWebArticleGenerator::GetDefinitionsDog(const QString& sTerm, const QString& sAdditionalTerm,
                                             bool& StartExtractingFromTerm, const QVariant& sSite) {
    beginResearch(*d->results, d->cutTerm, sTerm, StartExtractingFromTerm);
    // No navigation happens on this path: the browser object only receives the fetched source as
    // its last page.
    harvestFetchedPage(
        research::dogRequest(researchSettings(), sTerm, sAdditionalTerm, variantText(sSite)));
}

void zWebArticleGenerator::GetDefinitionsDog_SecondPage(const QString& sTerm,
                                                        const QString& sAdditionalTerm,
                                                        bool& StartExtractingFromTerm,
                                                        const QVariant& sSite) {
    beginResearch(*d->results, d->cutTerm, sTerm, StartExtractingFromTerm);
    const QString url = research::dogSecondPageRequest(researchSettings(), sTerm, sAdditionalTerm,
                                                       variantText(sSite));
    // The browser shows the page; what is harvested is the page fetched next.
    d->zBrowser1->Navigate2(url, {}, {}, {}, research::headerC(), true);
    harvestFetchedPage(url);
}

void zWebArticleGenerator::GetDefinitions_Translated(const QString& sTerm,
                                                     const QString& sAdditionalTerm,
                                                     bool& StartExtractingFromTerm,
                                                     const QVariant& sSite,
                                                     const QString& sToLanguage) {
    beginResearch(*d->results, d->cutTerm, sTerm, StartExtractingFromTerm);
    const ResearchSettings s = researchSettings();
    const QString url =
        research::translatedRequest(s, sTerm, sAdditionalTerm, variantText(sSite), sToLanguage);
    const QString folder = researchDownloadFolder();
    // GetFullPathOfDownloadedFile() builds this same path, so the file name must be changed in
    // both places. The harvest below reads the browser's source, not this file or "borrar.htm".
    d->zTools1.DownloadPage(url, platform::joinPath(folder, "oddld.htm"));
    if (sAdditionalTerm.isEmpty()) {
        d->zTools1.DownloadPage(research::sampleTranslatedRequest(s),
                                platform::joinPath(folder, "borrar.htm"));
    }
    // The browser loads the translated page itself, so the harvest works on it and not on
    // whatever the browser held before.
    d->zBrowser1->Navigate2(url, {}, {}, {}, research::headerA(), true);
    d->zTools1.TimedPause(1);
    harvestBrowserPage();
}

void zWebArticleGenerator::harvestBrowserPage() {
    zTools& tools = d->zTools1;
    zBrowser& browser = *d->zBrowser1;
    tools.TimedPause(1);
    // Ready() is tested before each pause, so a page that is already loaded costs just the one
    // second above, while a page that never gets ready adds 25 more. Yielding lets events run
    // between the tests, host handlers included, with the cut term of this search already set.
    for (int n = 0; !browser.Ready() && n < kReadyPauses; ++n) {
        tools.TimedPause(1);
        platform::yieldEvents();
    }
    QString page;  // a browser with no page yet gives an empty page
    skipOnError([&] { page = browser.GetSourceCode(); });
    // The browser object gets the source in its original case; harvestPage lowers a copy of its
    // own. This also happens when reading the source failed and the page is empty.
    browser.setLastPageSource(page);
    harvestPage(*this, d->zParser1, *d->results, d->newValue, d->cutTerm, page, d->reglas,
                ProfileBrowserPage);
}

void zWebArticleGenerator::harvestFetchedPage(const QString& url) {
    QString page = d->zTools1.GetHTML(url);
    d->zTools1.TimedPause(3);
    // The handler gets the page itself by reference, before it is stored and harvested, so a
    // change made there alters both the last page source and the snippets. Moving this call down
    // would take that effect away.
    OutputCode(page);
    d->zBrowser1->setLastPageSource(page);
    harvestPage(*this, d->zParser1, *d->results, d->newValue, d->cutTerm, page,
                fetchedPageMarkers(), ProfileFetchedPage);
}

void zWebArticleGenerator::Reglas(const QString& sInicioArea, const QString& sFinArea,
                                  const QString& sInicioRegla, const QString& sFinRegla) {
    // harvestPage reads these markers by reference on each pass, so a call made from an event
    // handler during a browser harvest changes the rule markers from the next pass on, while the
    // area stays as found. Fetched pages use their fixed markers instead.
    d->reglas = {sInicioArea, sFinArea, sInicioRegla, sFinRegla};
}

QString zWebArticleGenerator::GetFullPathOfDownloadedFile() const {
    return platform::joinPath(researchDownloadFolder(), "oddld.htm");
}

bool zWebArticleGenerator::IsConnected() const {
    return platform::internetConnected();
}

bool zWebArticleGenerator::blnResearchStarted() const {
    return d->results->blnResearchStarted();
}

// This and the following list operations add no check of their own: index limits and return values
// are those of ResultsList.
void zWebArticleGenerator::RemoveItem(int16_t intItem) {
    d->results->RemoveItem(intItem);
}
int16_t zWebArticleGenerator::ListCount() const {
    return d->results->ListCount();
}
void zWebArticleGenerator::ListIndex(int16_t intItem) {
    d->results->ListIndex(intItem);
}
QString zWebArticleGenerator::Text() const {
    return d->results->Text();
}
QVariant zWebArticleGenerator::RemoveActiveItem() {
    return d->results->RemoveActiveItem();
}
QVariant zWebArticleGenerator::Clear() {
    return d->results->Clear();
}
QVariant zWebArticleGenerator::SaveResults(const QString& sFile) {
    return d->results->SaveResults(sFile);
}
QVariant zWebArticleGenerator::LoadResults(const QString& sFile) {
    return d->results->LoadResults(sFile);
}
void zWebArticleGenerator::Ordenar() {
    d->results->Ordenar();
}
QString zWebArticleGenerator::PickRandomItem() {
    return d->results->PickRandomItem();
}
QString zWebArticleGenerator::PickRandomContent(const QString& sStartWith) {
    return d->results->PickRandomContent(sStartWith);
}
ResultsList& zWebArticleGenerator::results() {
    // The list belongs to this object, so the reference must not be kept beyond the control's
    // lifetime.
    return *d->results;
}

QWidget* zWebArticleGenerator::createWidget(QWidget* parent) {
    // A widget that is already adopting this control becomes the surface, and parent is then
    // unused; otherwise a new one is made. Either way the list box is attached to it below.
    QWidget* surface = adoptingWidget<zWebArticleGeneratorWidget>();
    if (!surface) surface = new zWebArticleGeneratorWidget(*this, parent);
    d->results->view(surface);
    return surface;
}

void zWebArticleGenerator::Resize() {
    d->results->fillParent();
}

}  // namespace zelkit
