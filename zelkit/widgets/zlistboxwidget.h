#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QFont>
#include <QStringList>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zlistbox.h>

namespace zelkit {

/// The widget of a zListbox: a list that grows in a layout.
class ZELKIT_EXPORT zListboxWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QFont controlFont READ controlFont WRITE setControlFont)
    Q_PROPERTY(QString toolTipText READ toolTipText WRITE setToolTipText)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
  public:
    /// A widget with a new list of its own.
    explicit zListboxWidget(QWidget* parent = nullptr);

    /// The list this widget shows.
    zListbox& control() const;
    /// The control's BackColor: the list's background colour.
    QColor backColor() const;
    void setBackColor(const QColor& value);  ///< Sets backColor().
    /// The control's ForeColor: the items' text colour.
    QColor foreColor() const;
    void setForeColor(const QColor& value);  ///< Sets foreColor().
    /// The list's font (the control's Font).
    QFont controlFont() const;
    void setControlFont(const QFont& value);  ///< Sets controlFont().
    /// The control's ToolTipText (stored only).
    QString toolTipText() const;
    void setToolTipText(const QString& value);  ///< Sets toolTipText().
    /// Every item's text; setting it replaces the items.
    QStringList items() const;
    void setItems(const QStringList& value);  ///< Sets items().

  protected:
    /// Lays the list over the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class zListbox;
    zListboxWidget(zListbox& control, QWidget* parent);
};

}  // namespace zelkit
