#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include <zelkit/frame/event.h>

namespace zelkit {

/// What changed in a ListModel, for views that follow it row by row.
///
/// Threads: a plain value.
struct ListChange {
    /// The kinds of change: rows inserted, removed or replaced, the whole list reset, the
    /// current row or a row's check mark changed.
    enum Kind { Inserted, Removed, Replaced, Reset, Current, Checked };
    Kind kind;       ///< What changed.
    int index = -1;  ///< the row concerned (Inserted, Removed, Replaced, Checked)
};

/// What a list box holds: ordered strings, a current index (-1 for none) and a
/// selected flag per item. Hidden working lists are plain ListModels; a visible
/// list is a Qt view bound to one (ListView).
///
/// Threads: the thread of the control or host that holds it, one thread at a time; a list shown in
/// a widget is changed in the GUI thread only, as the view follows it. No call blocks.
class ZELKIT_EXPORT ListModel {
  public:
    /// The number of items.
    int ListCount() const { return int(items_.size()); }
    /// The item at `index`; "" outside the list.
    QString List(int index) const;
    /// Replaces the item at `index`; outside the list raises the invalid-argument error.
    void setList(int index, const QString& text);

    /// The current item's index, -1 for none.
    int ListIndex() const { return index_; }
    /// Makes an item current (-1: none) and raises Click, also when set from code.
    /// An index outside -1 to count - 1 raises the invalid-argument error.
    void setListIndex(int index);
    /// The current item's text, "" when none.
    QString Text() const { return List(index_); }

    /// Whether the item at `index` is selected; outside the list raises the invalid-argument error.
    bool Selected(int index) const;
    /// Selects or deselects the item at `index`; outside the list raises the invalid-argument
    /// error.
    void setSelected(int index, bool selected);

    /// Inserts at `index` (0 to count) or appends; another index raises the
    /// invalid-argument error.
    void AddItem(const QString& item, std::optional<int> index = std::nullopt);
    /// Removes the item at `index`; outside the list raises the invalid-argument error.
    void RemoveItem(int index);
    /// Removes every item; the current index becomes -1.
    void Clear();

    /// Every item, in order.
    const QStringList& items() const { return items_; }
    /// Replaces every item at once (the current index becomes -1); notifies nothing.
    void setItems(QStringList items);

    /// Notifications, as a list box raises them.
    Event<> Click;
    Event<> DblClick;                                     ///< A double click on an item.
    Event<int16_t&, int16_t&, float&, float&> MouseDown;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseMove;  ///< Button, Shift, X, Y
    Event<int16_t&, int16_t&, float&, float&> MouseUp;    ///< Button, Shift, X, Y

    /// For views: raised after each change, saying what changed ...
    Event<const ListChange&> Changed;
    /// ... and then after the items or the current index changed, whatever it was.
    Event<> ContentsChanged;

  private:
    void changed(ListChange::Kind kind, int index = -1);

    QStringList items_;
    std::vector<bool> selected_;
    int index_ = -1;
};

}  // namespace zelkit
