#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QFont>
#include <QStringList>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zlistbox.h>

namespace zelkit {

/// The widget of a zListbox: a list that grows in a layout.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zListboxWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
    Q_PROPERTY(QFont controlFont READ controlFont WRITE setControlFont NOTIFY controlFontChanged)
    Q_PROPERTY(QString toolTipText READ toolTipText WRITE setToolTipText NOTIFY toolTipTextChanged)
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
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

  signals:
    /// Click: ListIndex was set (a click on an item, ListIndex, Text, the Retrieve methods),
    /// with the current row (-1 for none) and its check.
    void currentRowChanged(int row, bool checked);
    ///@{
    /// MouseDown, MouseMove and MouseUp: the button (1 left, 2 right, 4 middle), the shift
    /// state (1 Shift, 2 Ctrl, 4 Alt) and the place, as the control's event gives them.
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);
    ///@}
    /// RetrievingSelectedItems: a checked item's index and text.
    void selectedItemRetrieved(int index, const QString& text);
    /// RetrievingAllItems: an item's check and text.
    void itemRetrieved(bool checked, const QString& text);
    void selectedItemsRetrieved();  ///< RetrievingSelectedItemsComplete.
    void allItemsRetrieved();       ///< RetrievingAllItemsComplete.
    ///@{
    /// The property changed.
    void backColorChanged(const QColor& color);
    void foreColorChanged(const QColor& color);
    void controlFontChanged(const QFont& font);
    void toolTipTextChanged(const QString& text);
    ///@}
    /// An item was added, removed or replaced, or the list was cleared (read items()).
    void itemsChanged();

  protected:
    /// Lays the list over the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    void forwardEvents() override;
    friend class zListbox;
    zListboxWidget(zListbox& control, QWidget* parent);
};

}  // namespace zelkit
