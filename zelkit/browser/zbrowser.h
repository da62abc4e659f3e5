#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <zelkit/engines/browser.h>
#include <zelkit/frame/event.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/visual_control.h>

class QWidget;

namespace zelkit {

class zParser;
class zTools;
class zFile;
class zXpButton;
class BatchRunner;
class FormPage;
class FormValuesFile;

/// The form fields of a page: row 0 names, row 1 values, one column per field in document
/// order and a last column whose name and value are both empty.
using FieldTable = std::array<QStringList, 2>;

/// Embeds a web browser and drives it for the host: navigation, the page's source, links,
/// forms and a Ready flag that turns True when the top-level document of a navigation has
/// completed. The host picks the browser engine when it creates the control; the control works
/// the same on any engine. Navigation is asynchronous: completions arrive while the thread lets
/// pending events run.
///
/// Threads: the GUI thread: its batch shows message boxes, and the webengine engine lives there
/// only. Navigate2 returns at once; the completed page is held for about a second (a pause of the
/// library, which runs the event loop) before Ready turns True. BatchNavigate runs the whole batch
/// inside the call, the event loop running throughout; ClearEverything and GetFormNumber pause
/// likewise.
class ZELKIT_EXPORT zBrowser : public VisualControl {
  public:
    /// `engine` is the embedded browser (nullptr: a new "lite" browser).
    explicit zBrowser(std::unique_ptr<platform::Browser> engine = nullptr);
    ~zBrowser() override;

    /// The name of the library as message box titles show it.
    static QString ApplicationTitle();

    // Page operations.

    /// Stops the navigation in progress.
    void sStop();
    /// Raises Msg with the message.
    void sendMsg(const QString& sMessage);
    /// Whether the machine reports a connection to the internet.
    bool IsConnected() const;
    /// documentElement.innerHTML of the current page; raises an error when no page is loaded.
    QString GetSourceCode();
    /// Reads the page's form fields and drops them (a check that the page can be read).
    void Testeo();
    /// Does nothing.
    void Refresh() {}
    /// Loads about:blank without touching Ready, then pauses one second.
    void ClearEverything();
    /// Starts a navigation and returns at once; Ready turns False now and True at completion.
    /// `blnSilent` switches the browser to silent mode 5 ms later (at the next event turn).
    void Navigate2(const QVariant& URL, const QVariant& Flags = {},
                   const QVariant& TargetFrameName = {}, const QVariant& PostData = {},
                   const QVariant& Headers = {}, bool blnSilent = false);
    /// Clicks every link whose address equals sLink; returns an empty value.
    QVariant ClickLink(const QString& sLink);
    /// Appends the page's web links (those starting "http" or "www.") that contain none of the
    /// exclusions to the list; returns how many were kept.
    int16_t GetPageLinks(ListModel& ListBoxControl, QString& ExcludeIfContain1,
                         QString& ExcludeIfContain2, QString& ExcludeIfContain3);
    /// As GetPageLinks with five exclusions, a text every kept link must contain, and the
    /// choice of handing kept links to BeforeAddingLinkToListBox instead of the list.
    int16_t GetPageLinks2(ListModel& ListBoxControl, QString& ExcludeIfContain1,
                          QString& ExcludeIfContain2, QString& ExcludeIfContain3,
                          QString& ExcludeIfContain4, QString& ExcludeIfContain5,
                          QString& ExcludeIfDoesNotContain, bool& FireEventBeforeAddingLink);
    /// The address of the current page.
    QString LocationURL();
    /// True while the browser is loading.
    bool Busy();
    /// True while the Ctrl key is held down.
    bool CtrlKey() const;

    // Form operations.

    /// The number (from 0) of the form whose markup contains the text, 100 when none does.
    int16_t GetFormNumber(const QString& sTextToFind);
    /// The name of a control of a form of CurrentDocument; "" on any failure.
    QVariant GetControlName(int16_t Form, int16_t& intControl);
    /// Selects, in every list of the form with that name, the first entry containing each term
    /// in turn (the last term that matches wins); returns an empty value.
    QVariant SetComboTextValue(int16_t intForm, const QString& sControlName,
                               const QString& sTermToLookFor,
                               const QString& sAlternativeTermToLookFor1,
                               const QString& sAlternativeTermToLookFor2);
    /// Clicks every control of the form named, or valued, sSubmitControlName (or, for
    /// "autodetect", every submit control); returns "" or the text of Ready after the last click.
    QString SubmitForm(int16_t intForm, const QString& sSubmitControlName);
    /// Every INPUT, SELECT and TEXTAREA field of the browser's page with its current value;
    /// nothing when there is none or the user aborted after an error.
    std::optional<FieldTable> GetHTMLDataValues(platform::Browser& browser);

    // Form values files (browser/form_values_file.h).

    /// Writes the page's fields as "name,value" lines; "Error while saving values." on failure.
    void SaveFormValues(const QString& sFilename);
    /// Fills the page from a form values file; FormValues = ReadHTMLVals(sFilename).
    void LoadFormValues(const QString& sFilename);
    /// Reads a form values file, fills the page, and returns the file's entries.
    std::optional<FieldTable> ReadHTMLVals(QString& Filename);

    // Batch scripts (browser/batch_runner.h).

    /// Runs a batch script; returns when the batch ends. The script opens web addresses only
    /// unless the host allows local files (BatchRunner::setLocalFilesAllowed), and its files lie
    /// in the forms folder, links resolved.
    void BatchNavigate(const QString& sFilename, const QString& sFormsFolderPath, bool blnSilent,
                       const QString& sCaptchaMessage, const QString& sOptionalParam1,
                       const QString& sOptionalParam2);
    /// Shows the Captcha Ready button, then the message when there is one.
    void SetManualCaptcha(const QVariant& sCaptchaMessage);
    /// Same as a click on the Skip button.
    void SkipSite();
    /// The batch runner of this control (whether it runs, its comparison state).
    BatchRunner& Batch();

    // State.

    /// True once the top-level document of the last navigation has completed.
    bool Ready() const;
    void setReady(bool value);  ///< Sets Ready().
    /// The document of the last accepted completion (nullptr until then).
    std::shared_ptr<platform::BrowserDocument> CurrentDocument() const;
    /// The last page source read by this control's operations (one per control).
    const QString& LastPageSource() const;
    void setLastPageSource(const QString& source);  ///< Sets LastPageSource().
    /// The fields last saved to or read from a form values file (nothing after a failure).
    const std::optional<FieldTable>& FormValues() const;
    void setFormValues(std::optional<FieldTable> values);  ///< Sets FormValues().
    /// The ReadingSavedValues handler's answer: the value written instead ("" keeps the saved one).
    QString ReplacementValue() const;
    void setReplacementValue(const QString& value);  ///< Sets ReplacementValue().

    ///@{
    /// Stored-only persisted properties: kept and saved, the surface does not use them (nor
    /// Enabled, which starts False).
    uint32_t BackColor() const;
    void setBackColor(uint32_t v);  ///< Sets BackColor().
    uint32_t ForeColor() const;
    void setForeColor(uint32_t v);  ///< Sets ForeColor().
    QFont Font() const;
    void setFont(const QFont& v);  ///< Sets Font().
    int16_t Appearance() const;
    void setAppearance(int16_t v);  ///< Sets Appearance().
    int16_t BackStyle() const;
    void setBackStyle(int16_t v);  ///< Sets BackStyle().
    int16_t BorderStyle() const;
    void setBorderStyle(int16_t v);  ///< Sets BorderStyle().
    ///@}

    ///@{
    /// The persisted properties above, and Ready.
    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    ///@}
    /// Fills the surface with the browser and centres the captcha button.
    void Resize() override;

    /// The embedded browser (WebBrowser1); the control's own parts drive it directly.
    platform::Browser& WebBrowser1();
    /// The Skip button, shown while a batch runs; a click ends the batch at its next check.
    zXpButton& zbtnSkip();
    /// The Captcha Ready button, shown by SetManualCaptcha; the batch holds until it is clicked.
    zXpButton& zBtnCaptchaReady();
    /// Whether one of the two buttons is shown (kept without a display too).
    bool ButtonVisible(const zXpButton& button) const;
    /// Shows or hides one of the two buttons.
    void setButtonVisible(zXpButton& button, bool visible);

    // Events, in interface order.

    ///@{
    /// Declared and never raised.
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&> KeyDown;  ///< KeyCode, Shift
    Event<int16_t&, int16_t&> KeyUp;
    Event<int16_t&> KeyPress;                             ///< KeyAscii
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    ///@}

    /// Raised when the top-level document of a navigation has completed (not for frames nor
    /// about:blank), once Ready is True.
    Event<platform::BrowserObject, QVariant&> DocumentComplete;  ///< pDisp, URL
    /// Declared and never raised (pDisp, URL, Frame, StatusCode, Cancel).
    Event<platform::BrowserObject, QVariant&, QVariant&, QVariant&, bool&> NavigateError;
    /// Raised while a form values file is read, for each saved value before it is written to
    /// its field; a handler may set `newValue` (ReplacementValue) to write that instead.
    Event<QString&, QString&> ReadingSavedValues;  ///< sValue, newValue
    /// Raised when a batch starts: its script has lines, before the first of them runs.
    Event<> BatchStarted;
    /// Raised when a started batch ends (its lines done, exit, Skip or a failed site), after
    /// the Skip button is hidden; not when an error escapes the batch.
    Event<> BatchComplete;
    /// Raised by GetPageLinks2, when FireEventBeforeAddingLink asks for it, for each kept link
    /// instead of adding it to the list.
    Event<QString> BeforeAddingLinkToListBox;  ///< sLinkToBeAdded
    /// Raised by a batch's extract line with the page's address and the text between the
    /// extraction file's markers ("" when they are missing); the flags say whether the file has
    /// a third (expected text) line, whether the text matched it, and whether the file is a
    /// .captcha file whose markers were found (sUrl, sExtractedText, blnFileUsesThirdLine,
    /// blnETextMatchesThirdLine, IsCaptcha).
    Event<QString, QString, bool, bool, bool> TextExtractedComplete;
    /// Raised with a message for the user: by sendMsg, and by a batch (its msg lines, page
    /// errors, a form not found).
    Event<QString> Msg;  ///< sMessage
    /// Raised once per batch, just before it opens its first address.
    Event<> NavigatingFirstUrlOfBatch;
    /// Raised on a click of the Skip button (or SkipSite), once the browser is stopped and
    /// Ready is True.
    Event<> SkipButtonClicked;
    /// Raised while a form values file is read, for each "#COMBO#" entry: the number of the
    /// form holding the list (100 when none) and the list's name, for the host to fill.
    Event<int16_t&, QString> ReadingCombo;  ///< intFormNumber, sControlName

    // Additions of the batch runner (browser/batch_runner.h), raised only during a batch.

    /// Raised when a page wait ran out of time (BatchRunner::PageTimeoutSeconds) and the batch
    /// goes on as if the page had completed, with the script line and the site's address.
    Event<int, QString> PageTimeout;
    /// Raised when a site failed (BatchRunner::KeepGoing): no form, an error page that ends the
    /// batch, or the engine's own error page for a network failure; with the script line, the
    /// site's address and the reason.
    Event<int, QString, QString> SiteFailed;
    /// Raised when a script line names a form values file that does not exist, with the script
    /// line and the file's path. The batch goes on without it (the form keeps its fields as they
    /// are) unless a handler sets Fail to True: then the site fails (SiteFailed) as for a
    /// missing form.
    Event<int, QString, bool&> FormValuesFileMissing;  ///< line, file, Fail

  protected:
    /// The surface with the browser's view and the two hidden buttons (a QApplication must
    /// exist).
    QWidget* createWidget(QWidget* parent) override;
    void widgetReady() override;
    /// Enabled is stored only.
    void applyEnabled() override {}
    ///@{
    /// The control's own parser, tools and file children.
    zParser& zParser1();
    zTools& zTools1();
    zFile& zFile1();
    ///@}

  private:
    friend class FormValuesFile;
    /// What the form values code works through (browser/form_page_p.h).
    FormPage& formPage();
    void onDocumentComplete(platform::BrowserObject pDisp, const QString& url);
    void onNewWindow(const QString& url, bool& cancel);
    std::shared_ptr<platform::BrowserDocument> document();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
