#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/control_widget.h>

namespace zelkit {

/// The widget of a zBrowser: the page, growing in a layout. Its browser is the default ("lite")
/// one.
class ZELKIT_EXPORT zBrowserWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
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

  private:
    friend class zBrowser;
    zBrowserWidget(zBrowser& control, QWidget* parent);
};

}  // namespace zelkit
