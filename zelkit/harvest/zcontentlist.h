#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>
#include <zelkit/harvest/results_list.h>

class QWidget;

namespace zelkit {

/// Harvests items from search-engine result pages. An engine file names the
/// request URL template, the page tests and the four markers of the result area
/// and of each result; ProcessData walks a downloaded page with them, cleans
/// each result into a snippet and appends it to the results list.
///
/// Threads: without its widget it may be made and used in another thread, one thread at a time (the
/// host fetches the pages: ProcessData only cuts them). Saving and loading the results block on the
/// file; loading lets pending events run now and then on a long list.
class ZELKIT_EXPORT zContentList : public VisualControl {
  public:
    zContentList();
    ~zContentList() override;

    ///@{
    /// Results list: each does the ResultsList operation of its name (harvest/results_list.h).
    void AddItem(const QString& sItem);
    void RemoveItem(int16_t intItem);
    int16_t ListCount() const;
    void ListIndex(int16_t intItem);
    QString Text() const;
    QVariant RemoveActiveItem();
    QVariant Clear();
    QVariant SaveResults(const QString& sFile);
    QVariant LoadResults(const QString& sFile);
    void Ordenar();
    /// Removes later copies of an item (ignoring case and surrounding blanks).
    void RemoveDuplicates();
    QString PickRandomItem();
    QString PickRandomContent(const QString& sStartWith);
    ///@}
    /// Shuffles the results list in place.
    void Randomize();

    /// Engine.
    /// Loads an engine file; all nine values are replaced (a missing file leaves them empty).
    void LoadEngine(const QString& sFile);
    /// Sets the four markers directly; the other engine values stay.
    void Reglas(const QString& sInicioArea, const QString& sFinArea, const QString& sInicioRegla,
                const QString& sFinRegla);
    /// The request URL for a topic, an optional keyword and site, and a page
    /// (0 = the first page, no paging suffix). Page 32767 overflows "#BYPAGE#".
    QVariant ConstructUrlToDownload(const QString& sMainTopic,
                                    const QString& sOptAdditionalKeyword = {},
                                    const QVariant& sOptDomainSpecific = {},
                                    int16_t intOptPageNumber = 0);
    /// Whether the machine reports a connection to the internet.
    bool IsConnected() const;
    /// "oddld.htm" in the folder that holds the library; "" when that is unknown.
    QString GetFullPathOfDownloadedFile() const;

    /// Checks a downloaded page and harvests its results into the list. Besides
    /// the engine's page tests, common error and block pages are recognised,
    /// among them the embedded browser's own navigation-error page: a page of
    /// fewer than 500 characters naming platform::kBrowserErrorHost.
    void ProcessData(const QString& sCodigoHtml);
    /// True when the last ProcessData stopped on a problem.
    bool ContentParserErrorFound() const;

    /// The loaded engine value of a key ("INICIOAREA", "BASICURL", ...), "" when unset.
    QString engineValue(const QString& key) const;

    /// The shared results list (lstResults and its operations).
    ResultsList& results();

    /// Keeps the list box over the whole surface.
    void Resize() override;

    ///@{
    /// Events, in interface order. ResearchComplete and OutputCode are declared
    /// and never raised.
    Event<> Click;
    Event<> DblClick;
    Event<> ResearchComplete;
    Event<> RghtClick;
    Event<QString&> OutputCode;
    Event<QString&> ExtractedLineWithoutFiltering;  ///< sLine
    /// sElement, sValue, blnMustBePresent, sSourceCode
    Event<QString&, const QString&, bool, const QString&> ContentParserError;
    Event<> MouseMove;
    Event<const QString&, QString&> BeforeAddingItem;  ///< sItemValue, newValue

  protected:
    /// The surface with the list box filling it.
    QWidget* createWidget(QWidget* parent) override;
    ///@}

  private:
    void report(const QString& element, const QString& value, bool mustBePresent,
                const QString& page);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
