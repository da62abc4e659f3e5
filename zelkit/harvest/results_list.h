#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

#include <zelkit/frame/event.h>
#include <zelkit/frame/list_model.h>

class QWidget;

namespace zelkit {

class ListView;

/// The results list both harvesting controls keep their items in, with the list
/// operations they offer their hosts. The owning control declares the list
/// events itself and hands them in; the list raises them: Click when the
/// current item changes (never while the research flag is set), DblClick,
/// RghtClick when the right button is released, and MouseMove when the owner
/// has that event.
///
/// Threads: the thread of its control (the GUI thread once the list is shown). SaveResults and
/// LoadResults block on the file; LoadResults lets pending events run now and then on a long list.
class ZELKIT_EXPORT ResultsList {
  public:
    /// The owning control's list events, raised by the list.
    struct Events {
        Event<>& Click;      ///< The current item changed.
        Event<>& DblClick;   ///< An item was double-clicked.
        Event<>& RghtClick;  ///< The right mouse button was released over the list.
        Event<>* MouseMove =
            nullptr;  ///< The mouse moved over the list (when the owner has that event).
    };
    /// `refreshRandomness` runs before every draw of PickRandomContent (the
    /// owner shuffles the list or reseeds the random source there).
    ResultsList(Events events, std::function<void()> refreshRandomness);
    ~ResultsList();
    ResultsList(const ResultsList&) = delete;
    ResultsList& operator=(const ResultsList&) = delete;

    /// The items and the current index (lstResults), and the sort's scratch list (lstTemp).
    ListModel& lstResults();
    const ListModel& lstResults() const;  ///< The items, read-only.
    const ListModel& lstTemp() const;     ///< The sort's scratch list.

    /// While true, a change of the current item raises no Click.
    bool blnResearchStarted() const;
    void setResearchStarted(bool started);  ///< Sets blnResearchStarted().

    /// Appends an item.
    void AddItem(const QString& sItem);
    /// Removes the item at a 0-based index; outside the list is the invalid-argument error.
    void RemoveItem(int16_t intItem);
    /// The number of items; more than 32767 is the overflow error.
    int16_t ListCount() const;
    /// Makes an item current (-1: none); outside the list is the invalid-argument error.
    void ListIndex(int16_t intItem);
    /// The current item's text, "" when none.
    QString Text() const;
    /// Removes the current item; with none current it is the invalid-argument error.
    QVariant RemoveActiveItem();
    /// Removes every item.
    QVariant Clear();
    /// Writes the items as a list file (nothing for an empty name; failures are silent).
    QVariant SaveResults(const QString& sFile);
    /// Appends the items of a list file (nothing for an empty name; failures are silent).
    QVariant LoadResults(const QString& sFile);
    /// Sorts in natural order, keeping the order of items that compare equal.
    void Ordenar();
    /// Removes and returns a random item ("" for an empty list), shuffling the list.
    QString PickRandomItem();
    /// Composes up to two sentences from random items (the first beginning with
    /// sStartWith), removing the items used; "" with fewer than 11 items.
    QString PickRandomContent(const QString& sStartWith);

    /// The duplicate scan of the snippet pipeline: visits the items from the
    /// first as the current item until one equals `snippet` (or `alsoEqual`,
    /// when not null). True when one was found. When no host can observe the
    /// visits (nobody listens to Click, or Click is muted) a lookup moves the
    /// current item straight to where the visit would have stopped.
    bool scanForDuplicate(const QString& snippet, const QString& alsoEqual = QString());
    /// Appends an item and makes it current.
    void appendAndSelect(const QString& item);

    /// The visible list box (font "Arial" 9.75), created on the first call. It
    /// fills its parent, and follows the parent's size from then on.
    ListView* view(QWidget* parent);
    /// Places the list box over the whole inner area of its parent, if it exists.
    void fillParent();

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
