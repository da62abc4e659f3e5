#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/engines/browser.h>
#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

class QWidget;

namespace zelkit {

class ResultsList;

/// Researches a term on search engines: each research method builds one search request
/// (research_requests.h), loads it in the embedded browser or fetches it, and harvests the
/// result descriptions as cleaned snippets into the results list, where they accumulate until
/// the host clears it. Addresses and downloads follow researchSettings().
///
/// Threads: the GUI thread: the GetDefinitions searches drive a browser and block until the page
/// was harvested, pausing one to three seconds a step with the event loop running.
class ZELKIT_EXPORT zWebArticleGenerator : public VisualControl {
  public:
    /// `engine` is the embedded browser's engine (nullptr: a new "lite" browser).
    explicit zWebArticleGenerator(std::unique_ptr<platform::Browser> engine = nullptr);
    ~zWebArticleGenerator() override;

    /// Research. StartExtractingFromTerm True cuts each snippet to the part from the first
    /// occurrence of sTerm up to the next "." (dropping snippets without either).
    /// The web search, first page, in the browser (markers of Reglas).
    void GetDefinitions(const QString& sTerm, const QString& sAdditionalTerm,
                        bool& StartExtractingFromTerm, const QVariant& sSite);
    /// The web search, second page, in the browser (markers of Reglas).
    void GetDefinitions_SecondPage(const QString& sTerm, const QString& sAdditionalTerm,
                                   bool& StartExtractingFromTerm, const QVariant& sSite);
    /// The metasearch, first page, fetched (fixed markers).
    void GetDefinitionsDog(const QString& sTerm, const QString& sAdditionalTerm,
                           bool& StartExtractingFromTerm, const QVariant& sSite);
    /// The metasearch, second page: shown in the browser, harvested from a fetch (fixed markers).
    void GetDefinitionsDog_SecondPage(const QString& sTerm, const QString& sAdditionalTerm,
                                      bool& StartExtractingFromTerm, const QVariant& sSite);
    /// The web search through the translation proxy: downloaded to the download file, loaded
    /// in the browser and harvested there (markers of Reglas).
    void GetDefinitions_Translated(const QString& sTerm, const QString& sAdditionalTerm,
                                   bool& StartExtractingFromTerm, const QVariant& sSite,
                                   const QString& sToLanguage);

    /// Stores the area and rule markers the browser harvests use; searches nothing.
    void Reglas(const QString& sInicioArea, const QString& sFinArea, const QString& sInicioRegla,
                const QString& sFinRegla);
    /// "oddld.htm" in the folder the research downloads go to (researchDownloadFolder()).
    QString GetFullPathOfDownloadedFile() const;
    /// Whether the machine reports a connection to the internet.
    bool IsConnected() const;
    /// True once a research method has run; the list then raises no Click.
    bool blnResearchStarted() const;

    ///@{
    /// Results list: each does the ResultsList operation of its name (harvest/results_list.h).
    void RemoveItem(int16_t intItem);
    int16_t ListCount() const;
    void ListIndex(int16_t intItem);
    QString Text() const;
    QVariant RemoveActiveItem();
    QVariant Clear();
    QVariant SaveResults(const QString& sFile);
    QVariant LoadResults(const QString& sFile);
    void Ordenar();
    QString PickRandomItem();
    ///@}
    /// Reseeds the random source before every draw.
    QString PickRandomContent(const QString& sStartWith);
    /// The shared results list (lstResults and its operations).
    ResultsList& results();

    /// Keeps the list box over the whole surface.
    void Resize() override;

    ///@{
    /// Events. ResearchComplete is declared and never raised.
    Event<> Click;
    Event<> DblClick;
    Event<> RghtClick;
    Event<> ResearchComplete;
    ///@}
    Event<QString&> AreaNotFound;                      ///< ErrDesc (a change has no effect)
    Event<QString&> OutputCode;                        ///< sOutputCode: the fetched page
    Event<const QString&, QString&> BeforeAddingItem;  ///< sItemValue, newValue

  protected:
    /// The surface with the list box filling it.
    QWidget* createWidget(QWidget* parent) override;

  private:
    void harvestBrowserPage();
    void harvestFetchedPage(const QString& url);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
