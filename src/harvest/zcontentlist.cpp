#include <zelkit/harvest/zcontentlist.h>

#include <QWidget>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/harvest/snippet_pipeline_p.h>
#include <zelkit/platform/browser_error_page_p.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/paths_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zContentList)

namespace {

struct ErrorPage {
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
    // The size tests run before the table: a page of 99 characters is reported as too short
    // whatever it says, while one of 100 to 499 must also name the browser's error host.
    if (page.size() < 100) return "(Less than 100 chars found on page)";
    const QString host = QString::fromLatin1(platform::kBrowserErrorHost);
    if (page.size() < 500 && page.contains(host)) return host + " (and less than 500 chars)";
    for (const ErrorPage& e : kErrorPages) {
        // The first match wins. Because case counts, the entry that starts at "ccess" matches both
        // "Access denied" and "access denied".
        if (page.contains(QLatin1String(e.text))) return QString::fromLatin1(e.message);
    }
    // ProcessData tests for null, so null is what means that no error page was recognised.
    return {};
}

}  // namespace

zContentList::zContentList() : Component("zContentList") {
    results_ = std::make_unique<ResultsList>(
        ResultsList::Events{Click, DblClick, RghtClick, &MouseMove}, [this] { Randomize(); });
}

zContentList::~zContentList() {
    delete surface_.data();
}

void zContentList::AddItem(const QString& sItem) {
    results_->AddItem(sItem);
}
void zContentList::RemoveItem(int16_t intItem) {
    results_->RemoveItem(intItem);
}
int16_t zContentList::ListCount() const {
    return results_->ListCount();
}
void zContentList::ListIndex(int16_t intItem) {
    results_->ListIndex(intItem);
}
QString zContentList::Text() const {
    return results_->Text();
}
QVariant zContentList::RemoveActiveItem() {
    return results_->RemoveActiveItem();
}
QVariant zContentList::Clear() {
    return results_->Clear();
}
QVariant zContentList::SaveResults(const QString& sFile) {
    return results_->SaveResults(sFile);
}
QVariant zContentList::LoadResults(const QString& sFile) {
    return results_->LoadResults(sFile);
}
void zContentList::Ordenar() {
    results_->Ordenar();
}
void zContentList::RemoveDuplicates() {
    zTools1_.RemoveDuplicates(results_->lstResults());
}
QString zContentList::PickRandomItem() {
    return results_->PickRandomItem();
}
QString zContentList::PickRandomContent(const QString& sStartWith) {
    return results_->PickRandomContent(sStartWith);
}
void zContentList::Randomize() {
    zTools1_.RandomizeList(results_->lstResults());
}

void zContentList::LoadEngine(const QString& sFile) {
    zConfigFile1_.LoadConfigFile(sFile);  // a bad file leaves an empty engine
    lblInicioArea_ = zConfigFile1_.ReadSetting("INICIOAREA");
    lblFinArea_ = zConfigFile1_.ReadSetting("FINAREA");
    lblInicioRegla_ = zConfigFile1_.ReadSetting("INICIOREGLA");
    lblFinRegla_ = zConfigFile1_.ReadSetting("FINREGLA");
    lblBasicUrl_ = zConfigFile1_.ReadSetting("BASICURL");
    lblParamSite_ = zConfigFile1_.ReadSetting("PARAM_SITE");
    lblParamPaging_ = zConfigFile1_.ReadSetting("PARAM_PAGING");
    lblPageMustContain_ = zConfigFile1_.ReadSetting("PAGEMUSTCONTAIN");
    lblPageMustNotContain_ = zConfigFile1_.ReadSetting("PAGEMUSTNOTCONTAIN");
}

void zContentList::Reglas(const QString& sInicioArea, const QString& sFinArea,
                          const QString& sInicioRegla, const QString& sFinRegla) {
    lblInicioArea_ = sInicioArea;
    lblFinArea_ = sFinArea;
    lblInicioRegla_ = sInicioRegla;
    lblFinRegla_ = sFinRegla;
}

QString zContentList::engineValue(const QString& key) const {
    const QString k = key.toUpper();
    if (k == "INICIOAREA") return lblInicioArea_;
    if (k == "FINAREA") return lblFinArea_;
    if (k == "INICIOREGLA") return lblInicioRegla_;
    if (k == "FINREGLA") return lblFinRegla_;
    if (k == "BASICURL") return lblBasicUrl_;
    if (k == "PARAM_SITE") return lblParamSite_;
    if (k == "PARAM_PAGING") return lblParamPaging_;
    if (k == "PAGEMUSTCONTAIN") return lblPageMustContain_;
    if (k == "PAGEMUSTNOTCONTAIN") return lblPageMustNotContain_;
    return {};
}

QVariant zContentList::ConstructUrlToDownload(const QString& sMainTopic,
                                              const QString& sOptAdditionalKeyword,
                                              const QVariant& sOptDomainSpecific,
                                              int16_t intOptPageNumber) {
    QString url = lblBasicUrl_;
    QString keyword = "\"" + sMainTopic + "\"";
    if (!sOptAdditionalKeyword.isEmpty()) keyword += " " + sOptAdditionalKeyword;
    url = zParser1_.StrReplace(url, "#KEYWORD#", keyword, 0);

    const QString site = variantText(sOptDomainSpecific);
    if (!lblParamSite_.isEmpty() && !site.isEmpty()) {
        url += zParser1_.StrReplace(lblParamSite_, "#SITE#", site, 0);
    }

    const int n = intOptPageNumber;
    if (!lblParamPaging_.isEmpty() && n != 0) {
        // The page number is 16-bit: the next page of 32767 cannot be counted.
        if (n == 32767) throw Error(ErrorCode::Overflow, "page 32767 has no next page number");
        QString paging =
            zParser1_.StrReplace(lblParamPaging_, "#BYPAGE#", QString::number(n + 1), 0);
        paging = zParser1_.StrReplace(paging, "#BYPAGE-1#", QString::number(n), 0);
        paging = zParser1_.StrReplace(paging, "#BYNEXT10#", QString::number(n) + "1", 0);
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

void zContentList::report(const QString& element, const QString& value, bool mustBePresent,
                          const QString& page) {
    QString sElement = element;  // the host may change its copy; it has no effect
    ContentParserError(sElement, value, mustBePresent, page);
    contentParserErrorFound_ = true;
}

void zContentList::ProcessData(const QString& sCodigoHtml) {
    contentParserErrorFound_ = false;

    if (!lblPageMustContain_.isEmpty() && !sCodigoHtml.contains(lblPageMustContain_)) {
        return report("PageMustContain", lblPageMustContain_, true, sCodigoHtml);
    }
    if (!lblPageMustNotContain_.isEmpty() && sCodigoHtml.contains(lblPageMustNotContain_)) {
        return report("PageMustNotContain", lblPageMustNotContain_, false, sCodigoHtml);
    }
    if (const QString message = navigationError(sCodigoHtml); !message.isNull()) {
        return report("NavigationError", message, false, sCodigoHtml);
    }

    zParser& p = zParser1_;
    p.Reset();
    p.setCurrentPosition(qint64(0));
    p.setSource(sCodigoHtml);
    if (p.ErrorFound()) {
        contentParserErrorFound_ = true;
        return;
    }

    p.setStartingAreaCode(lblInicioArea_);
    if (!p.StartingAreaCodeFound())
        return report("InicioDeArea", lblInicioArea_, true, sCodigoHtml);
    p.setEndingAreaCode(lblFinArea_);
    if (!p.EndingAreaCodeFound()) return report("FinDeArea", lblFinArea_, true, sCodigoHtml);

    const SnippetOwner owner{*results_, BeforeAddingItem, newValue_};
    int16_t intPassCount = 0;
    while (!p.EndOfArea()) {
        // Every operation of a pass runs under skip-on-error.
        skipOnError([&] { p.setStartingRuleAddChars(0); });
        skipOnError([&] { p.setStartingRuleCode(lblInicioRegla_); });
        if (!p.StartingRuleCodeFound()) {
            if (intPassCount == 0) report("InicioDeRegla", lblInicioRegla_, true, sCodigoHtml);
            return;
        }
        skipOnError([&] { p.setEndingRuleCode(lblFinRegla_); });
        if (!p.EndingRuleCodeFound()) {
            if (intPassCount == 0) report("FinDeRegla", lblFinRegla_, true, sCodigoHtml);
            return;
        }
        skipOnError([&] { p.setStartingRuleCodeIn(false); });
        skipOnError([&] { p.Extract(); });
        // A pass that found the area used up cuts nothing: ExtractedText still
        // holds the previous item, which must not be harvested twice.
        if (p.EndOfArea()) return;
        const QString extracted = variantText(p.ExtractedText());
        if (!extracted.isEmpty()) {
            skipOnError([&] {
                QString sLine = extracted;
                ExtractedLineWithoutFiltering(sLine);
            });
            skipOnError([&] {
                const CleanedSnippet c = CleanSnippet(p, ProfileContentList);
                if (c.accepted) AcceptSnippet(owner, c.snippet, ProfileContentList);
            });
        }
        // The count only tells the first pass from the later ones; it stops at
        // its 16-bit limit rather than wrapping back to zero.
        if (intPassCount < 32767) ++intPassCount;
    }
}

QWidget* zContentList::widget(QWidget* parent) {
    if (!surface_) {
        auto* surface = new QWidget(parent);
        results_->view(surface);
        surface_ = surface;
        Resize();
    }
    return surface_;
}

void zContentList::Resize() {
    results_->fillParent();
}

}  // namespace zelkit
