#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/control_widget.h>

namespace zelkit {

/// The widget of a zBrowser: the page, growing in a layout. Its browser is the default ("lite")
/// one.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zBrowserWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
  public:
    /// A widget with a new zBrowser of its own.
    explicit zBrowserWidget(QWidget* parent = nullptr);

    /// The browser this widget shows.
    zBrowser& control() const;
    ///@{
    /// Stored only, as the control's BackColor and ForeColor.
    QColor backColor() const;
    void setBackColor(const QColor& value);  ///< Sets backColor().
    QColor foreColor() const;
    void setForeColor(const QColor& value);  ///< Sets foreColor().
                                             ///@}

  signals:
    void clicked();        ///< Click.
    void doubleClicked();  ///< DblClick.
    ///@{
    /// KeyDown and KeyUp (the key code and the shift state), KeyPress (the character code).
    void keyPressed(int keyCode, int shift);
    void keyReleased(int keyCode, int shift);
    void keyTyped(int keyAscii);
    ///@}
    ///@{
    /// MouseDown, MouseMove and MouseUp: the button (1 left, 2 right, 4 middle), the shift
    /// state (1 Shift, 2 Ctrl, 4 Alt) and the place, as the control's event gives them.
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);
    ///@}
    /// DocumentComplete: the top-level document of a navigation completed.
    void documentCompleted(const QString& url);
    /// NavigateError: the address, the frame and the status code.
    void navigationFailed(const QVariant& url, const QVariant& frame, const QVariant& statusCode);
    /// ReadingSavedValues: a form values file's value, before it is written to its field.
    void savedValueRead(const QString& value);
    void batchStarted();   ///< BatchStarted.
    void batchFinished();  ///< BatchComplete.
    /// BeforeAddingLinkToListBox: a link GetPageLinks2 kept.
    void linkFound(const QString& link);
    /// TextExtractedComplete: a batch's extract line with the page's address, the text, and
    /// whether the file has an expected text, the text matched it and the file is a captcha's.
    void textExtracted(const QString& url, const QString& text, bool hasExpectedText,
                       bool matchesExpectedText, bool isCaptcha);
    void message(const QString& text);  ///< Msg: a message for the user.
    void firstSiteOpening();            ///< NavigatingFirstUrlOfBatch.
    void skipClicked();                 ///< SkipButtonClicked.
    /// ReadingCombo: a "#COMBO#" entry's form number (100 for none) and list name.
    void comboRequested(int formNumber, const QString& name);
    /// PageTimeout: the script line and the site's address.
    void pageTimedOut(int line, const QString& url);
    /// SiteFailed: the script line, the site's address and the reason.
    void siteFailed(int line, const QString& url, const QString& reason);
    /// FormValuesFileMissing: the script line and the form values file it names (a handler
    /// that must fail the site connects to the control's event, which can set Fail).
    void formValuesFileMissing(int line, const QString& file);
    void backColorChanged(const QColor& color);  ///< The property changed.
    void foreColorChanged(const QColor& color);  ///< The property changed.

  private:
    void forwardEvents() override;
    friend class zBrowser;
    zBrowserWidget(zBrowser& control, QWidget* parent);
};

}  // namespace zelkit
