#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include <zelkit/frame/event.h>
#include <zelkit/frame/visual_control.h>

namespace zelkit {

/// A list with a check box per item (the item's Selected flag is its check),
/// with bulk operations: check or uncheck all, hand every item or every checked
/// item to the host through events, fill from a list file or a folder's files.
///
/// Threads: without its widget the control may be made and used in another thread, one thread at a
/// time; once widget() made the widget (in the GUI thread), the control belongs to the GUI thread
/// too. No call blocks.
class ZELKIT_EXPORT zListbox : public VisualControl {
  public:
    /// An empty list, 2400 by 1800 twips.
    zListbox();
    ~zListbox() override;

    // Persisted properties (Enabled among them: it enables the list); every setter announces
    // its name.

    /// The list's background colour (red in the lowest byte; the highest bit names a system
    /// colour); default the system window colour.
    uint32_t BackColor() const;
    void setBackColor(uint32_t v);  ///< Sets BackColor().
    /// The items' text colour (stored form as BackColor); default the system window text colour.
    uint32_t ForeColor() const;
    void setForeColor(uint32_t v);  ///< Sets ForeColor().
    /// The items' font; a new list takes ambientFont().
    QFont Font() const;
    void setFont(const QFont& v);  ///< Sets Font().
    /// Whether Font is bold.
    bool FontBold() const;
    void setFontBold(bool v);  ///< Sets FontBold().
    /// Whether Font is italic.
    bool FontItalic() const;
    void setFontItalic(bool v);  ///< Sets FontItalic().
    /// Font's family name.
    QString FontName() const;
    void setFontName(const QString& v);  ///< Sets FontName().
    /// Font's size in points.
    float FontSize() const;
    /// Sizes above 0 only; another raises the invalid-property-value error.
    void setFontSize(float v);
    /// Stored and announced only.
    QString ToolTipText() const;
    void setToolTipText(const QString& v);  ///< Sets ToolTipText().

    /// The number of items.
    int ListCount() const;
    /// The item at Index ("" outside the list).
    QString List(int Index) const;
    /// Replaces an item; outside the list raises the invalid-argument error.
    void setList(int Index, const QString& v);
    /// The current item's text, "" when there is none.
    QString Text() const;
    /// Makes the first item with this text current (exact, else ignoring case); no match changes
    /// nothing.
    void setText(const QString& v);
    /// 1: a list with check boxes.
    int16_t Style() const { return 1; }

    /// The current item (-1 for none); setting it raises Click, also when set from code. An
    /// index outside -1 to ListCount() - 1 raises the invalid-argument error, and so does -1
    /// once stored (Click's check of no item).
    int ListIndex() const;
    void setListIndex(int index);  ///< Sets ListIndex().
    /// Whether the item at `index` is checked; outside the list raises the invalid-argument
    /// error.
    bool Selected(int index) const;
    /// Checks or unchecks the item at `index`; outside the list raises the invalid-argument
    /// error.
    void setSelected(int index, bool checked);
    /// Appends an item, or inserts it at `index` (0 to ListCount()); another index raises the
    /// invalid-argument error.
    void AddItem(const QString& item, std::optional<int> index = std::nullopt);

    /// Checks every item.
    void CheckAll();
    /// Unchecks every item.
    void UnCheckAll();
    /// One RetrievingAllItems per item (each made current first), then RetrievingAllItemsComplete.
    void RetrieveAllItems();
    /// One RetrievingSelectedItems per checked item (every item made current in turn), then
    /// RetrievingSelectedItemsComplete. An item index above 32767 raises the overflow error.
    void RetrieveSelectedItemsOnly();
    /// Appends a list file's items (a missing file adds nothing); an item with line feeds
    /// becomes one item per non-empty line.
    void LoadFileContents(const QString& sFilename);
    /// Appends one item per plain file of a folder matching sExtension (a pattern
    /// such as "*.txt"; "*.*" when empty; the application folder when the path is empty),
    /// the bare file name with `blnHidePath`, without its extension with `blnHideExtension`.
    /// A folder that does not exist raises the path-not-found error.
    void LoadFolderContents(const QString& sFolderPath, const QString& sExtension, bool blnHidePath,
                            bool blnHideExtension);
    /// Kept for hosts that call it; does nothing.
    void SaveListBoxToText() {}
    /// Removes every item; ListIndex becomes -1.
    void Clear();
    /// The check of the current item; no current item raises the invalid-argument error.
    bool IsCurrentItemSelected() const;

    /// Clears ToolTipText.
    void InitProperties() override;
    /// Reads the colours, the font, Enabled, ToolTipText, the first item's text (when the list
    /// has an item) and Text (making the matching item current).
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// The list fills the surface.
    void Resize() override;

    /// Raised whenever ListIndex is set (a left click on an item, ListIndex, Text, the Retrieve
    /// methods), with the current item's check.
    Event<bool&> Click;  ///< IsItemSelected
    ///@{
    /// The standard mouse events over the list; X and Y are in twips.
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    ///@}
    /// Raised by RetrieveSelectedItemsOnly for each checked item.
    Event<int16_t, const QString&> RetrievingSelectedItems;  ///< intItemIndex, sItemText
    /// Raised by RetrieveAllItems for each item.
    Event<bool, const QString&> RetrievingAllItems;  ///< isSelected, sItemText
    /// Raised when RetrieveSelectedItemsOnly has gone through the list.
    Event<> RetrievingSelectedItemsComplete;
    /// Raised when RetrieveAllItems has gone through the list.
    Event<> RetrievingAllItemsComplete;

  protected:
    /// The surface, with the list on it.
    QWidget* createWidget(QWidget* parent) override;
    /// Lays the list over the surface (Resize).
    void widgetReady() override;
    /// Enables or disables the list, and applies the colours and the font to it.
    void applyEnabled() override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
