#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>

#include <zelkit/extract/zparser.h>
#include <zelkit/frame/control_widget.h>

namespace zelkit {

/// The widget of a zParser: a box captioned "Parser" that keeps its designed size.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zParserWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(
        QString htmlErrorText READ htmlErrorText WRITE setHtmlErrorText NOTIFY htmlErrorTextChanged)
    Q_PROPERTY(QString htmlNoResultsText READ htmlNoResultsText WRITE setHtmlNoResultsText NOTIFY
                   htmlNoResultsTextChanged)
  public:
    /// A widget with a new parser of its own.
    explicit zParserWidget(QWidget* parent = nullptr);

    /// The parser this widget shows.
    zParser& control() const;
    /// The control's URL: the page address the parser works on.
    QString url() const;
    void setUrl(const QString& value);  ///< Sets url().
    /// The control's HTMLErrorText: the text that marks an error page.
    QString htmlErrorText() const;
    void setHtmlErrorText(const QString& value);  ///< Sets htmlErrorText().
    /// The control's HTMLNoResultsText: the text that marks a page without items.
    QString htmlNoResultsText() const;
    void setHtmlNoResultsText(const QString& value);  ///< Sets htmlNoResultsText().

  signals:
    void extractingUrls(const QString& urls);  ///< ExtractingUrls.
    void clicked();                            ///< Click.
    void doubleClicked();                      ///< DblClick.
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
    void whoisReady(const QString& text);  ///< WhoisReady.
    void textReplaced();                   ///< AfterOneTextReplacement.
    ///@{
    /// The property changed.
    void urlChanged(const QString& url);
    void htmlErrorTextChanged(const QString& text);
    void htmlNoResultsTextChanged(const QString& text);
    ///@}

  protected:
    /// Draws the design-time marker: a one-pixel box in the text colour around "Parser".
    void paintEvent(QPaintEvent*) override;

  private:
    void forwardEvents() override;
    friend class zParser;
    zParserWidget(zParser& control, QWidget* parent);
    void init();
};

}  // namespace zelkit
