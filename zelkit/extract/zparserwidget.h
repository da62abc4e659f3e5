#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>

#include <zelkit/extract/zparser.h>
#include <zelkit/frame/control_widget.h>

namespace zelkit {

/// The widget of a zParser: a box captioned "Parser" that keeps its designed size.
class ZELKIT_EXPORT zParserWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString htmlErrorText READ htmlErrorText WRITE setHtmlErrorText)
    Q_PROPERTY(QString htmlNoResultsText READ htmlNoResultsText WRITE setHtmlNoResultsText)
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

  protected:
    /// Draws the design-time marker: a one-pixel box in the text colour around "Parser".
    void paintEvent(QPaintEvent*) override;

  private:
    friend class zParser;
    zParserWidget(zParser& control, QWidget* parent);
    void init();
};

}  // namespace zelkit
