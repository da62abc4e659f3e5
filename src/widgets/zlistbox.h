#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>

#include <zelkit/frame/component.h>
#include <zelkit/frame/event.h>
#include <zelkit/frame/list_model.h>

class QWidget;

namespace zelkit {

// A list with a check box per item (the item's Selected flag is its check),
// with bulk operations: check or uncheck all, hand every item or every checked
// item to the host through events, fill from a list file or a folder's files.
class ZELKIT_EXPORT zListbox : public Component {
  public:
    zListbox();
    ~zListbox() override;

    // Colours (red in the lowest byte; the highest bit names a system colour).
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t v);
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    QFont Font() const { return font_; }
    void setFont(const QFont& v);
    bool FontBold() const { return font_.bold(); }
    void setFontBold(bool v);
    bool FontItalic() const { return font_.italic(); }
    void setFontItalic(bool v);
    QString FontName() const { return font_.family(); }
    void setFontName(const QString& v);
    float FontSize() const { return float(font_.pointSizeF()); }
    void setFontSize(float v);
    // Stored and announced only.
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& v);

    int ListCount() const { return List1_.ListCount(); }
    // The item at Index ("" outside the list).
    QString List(int Index) const { return List1_.List(Index); }
    // Replaces an item; outside the list raises the invalid-argument error.
    void setList(int Index, const QString& v);
    // The current item's text.
    QString Text() const { return List1_.Text(); }
    // Makes the first item with this text current (exact, else ignoring case); no match changes
    // nothing.
    void setText(const QString& v);
    // 1: a list with check boxes.
    int16_t Style() const { return 1; }

    // The current item (-1 for none); setting it raises Click.
    int ListIndex() const { return List1_.ListIndex(); }
    void setListIndex(int index);
    // An item's check.
    bool Selected(int index) const { return List1_.Selected(index); }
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

    // The surface (the list filling it), created on first call.
    QWidget* widget(QWidget* parent = nullptr);
    // Size of the surface in twips; the list always fills it.
    void setSize(int widthTwips, int heightTwips);
    int Width() const { return width_; }
    int Height() const { return height_; }

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void Resize() override;

    Event<bool&> Click;                                   // IsItemSelected
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;
    Event<int16_t, const QString&> RetrievingSelectedItems;  // intItemIndex, sItemText
    Event<bool, const QString&> RetrievingAllItems;          // isSelected, sItemText
    Event<> RetrievingSelectedItemsComplete;
    Event<> RetrievingAllItemsComplete;

  private:
    void applyLook();

    ListModel List1_;
    uint32_t backColor_;
    uint32_t foreColor_;
    bool enabled_ = true;
    QFont font_;
    QString toolTipText_;
    int width_ = 2400;
    int height_ = 1800;
    QPointer<QWidget> surface_;
    QWidget* list_ = nullptr;
};

}  // namespace zelkit
