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

// A list with a check box per item (the item's Selected flag is its check),
// with bulk operations: check or uncheck all, hand every item or every checked
// item to the host through events, fill from a list file or a folder's files.
class ZELKIT_EXPORT zListbox : public VisualControl {
  public:
    zListbox();
    ~zListbox() override;

    // Colours (red in the lowest byte; the highest bit names a system colour).
    uint32_t BackColor() const;
    void setBackColor(uint32_t v);
    uint32_t ForeColor() const;
    void setForeColor(uint32_t v);
    // Enabled (persisted) enables the list.
    QFont Font() const;
    void setFont(const QFont& v);
    bool FontBold() const;
    void setFontBold(bool v);
    bool FontItalic() const;
    void setFontItalic(bool v);
    QString FontName() const;
    void setFontName(const QString& v);
    float FontSize() const;
    void setFontSize(float v);
    // Stored and announced only.
    QString ToolTipText() const;
    void setToolTipText(const QString& v);

    int ListCount() const;
    // The item at Index ("" outside the list).
    QString List(int Index) const;
    // Replaces an item; outside the list raises the invalid-argument error.
    void setList(int Index, const QString& v);
    // The current item's text.
    QString Text() const;
    // Makes the first item with this text current (exact, else ignoring case); no match changes
    // nothing.
    void setText(const QString& v);
    // 1: a list with check boxes.
    int16_t Style() const { return 1; }

    // The current item (-1 for none); setting it raises Click.
    int ListIndex() const;
    void setListIndex(int index);
    // An item's check.
    bool Selected(int index) const;
    void setSelected(int index, bool checked);
    // Appends an item, or inserts it at `index`.
    void AddItem(const QString& item, std::optional<int> index = std::nullopt);

    void CheckAll();
    void UnCheckAll();
    // One RetrievingAllItems per item (each made current first), then RetrievingAllItemsComplete.
    void RetrieveAllItems();
    // One RetrievingSelectedItems per checked item, then RetrievingSelectedItemsComplete.
    void RetrieveSelectedItemsOnly();
    // Appends a list file's items (a missing file adds nothing).
    void LoadFileContents(const QString& sFilename);
    // Appends one item per plain file of a folder matching sExtension (a pattern
    // such as "*.txt"; "*.*" when empty; the application folder when the path is empty).
    void LoadFolderContents(const QString& sFolderPath, const QString& sExtension, bool blnHidePath,
                            bool blnHideExtension);
    // Kept for hosts that call it; does nothing.
    void SaveListBoxToText() {}
    void Clear();
    // The check of the current item; no current item raises the invalid-argument error.
    bool IsCurrentItemSelected() const;

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    // The list fills the surface.
    void Resize() override;

    Event<bool&> Click;                                   // IsItemSelected
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<int16_t, const QString&> RetrievingSelectedItems;  // intItemIndex, sItemText
    Event<bool, const QString&> RetrievingAllItems;          // isSelected, sItemText
    Event<> RetrievingSelectedItemsComplete;
    Event<> RetrievingAllItemsComplete;

  protected:
    // The surface, with the list on it.
    QWidget* createWidget(QWidget* parent) override;
    void widgetReady() override;
    void applyEnabled() override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
