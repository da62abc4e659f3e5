#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include <zelkit/frame/event.h>

namespace zelkit {

// What changed in a ListModel, for views that follow it row by row.
struct ListChange {
    enum Kind { Inserted, Removed, Replaced, Reset, Current, Checked } kind;
    int index = -1;  // the row concerned (Inserted, Removed, Replaced, Checked)
};

// What a list box holds: ordered strings, a current index (-1 for none) and a
// selected flag per item. Hidden working lists are plain ListModels; a visible
// list is a Qt view bound to one (ListView).
class ZELKIT_EXPORT ListModel {
  public:
    int ListCount() const { return int(items_.size()); }
    // The item at `index`; "" outside the list.
    QString List(int index) const;
    // Replaces the item at `index`; outside the list raises the invalid-argument error.
    void setList(int index, const QString& text);

    int ListIndex() const { return index_; }
    // Makes an item current (-1: none) and raises Click, also when set from code.
    // An index outside -1 to count - 1 raises the invalid-argument error.
    void setListIndex(int index);
    // The current item's text, "" when none.
    QString Text() const { return List(index_); }

    bool Selected(int index) const;
    void setSelected(int index, bool selected);

    // Inserts at `index` (0 to count) or appends; another index raises the
    // invalid-argument error.
    void AddItem(const QString& item, std::optional<int> index = std::nullopt);
    // Removes the item at `index`; outside the list raises the invalid-argument error.
    void RemoveItem(int index);
    // Removes every item; the current index becomes -1.
    void Clear();

    const QStringList& items() const { return items_; }
    // Replaces every item at once (the current index becomes -1); notifies nothing.
    void setItems(QStringList items);

    // Notifications, as a list box raises them.
    Event<> Click;
    Event<> DblClick;
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  // Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;
    Event<int16_t&, int16_t&, float&, float&> MouseUp;

    // For views: raised after each change, saying what changed ...
    Event<const ListChange&> Changed;
    // ... and then after the items or the current index changed, whatever it was.
    Event<> ContentsChanged;

  private:
    void changed(ListChange::Kind kind, int index = -1);

    QStringList items_;
    std::vector<bool> selected_;
    int index_ = -1;
};

}  // namespace zelkit
