/*
 * Keeps a list's strings, selected flags and current index in step. Each change checks its index
 * before touching anything, so a refused call leaves the list as it was. The state is complete
 * before changed() runs, because handlers run synchronously and may call back into the list.
 */
#include <zelkit/frame/list_model.h>

#include <zelkit/frame/error.h>

namespace zelkit {

namespace {
void checkIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw Error(ErrorCode::InvalidArgument, QString("list index %1 out of range").arg(index));
    }
}
}  // namespace

void ListModel::changed(ListChange::Kind kind, int index) {
    Changed(ListChange{kind, index});
    ContentsChanged();
}

QString ListModel::List(int index) const {
    // An index of -1 gives "", which Text() relies on when no item is current.
    return index >= 0 && index < items_.size() ? items_[index] : QString();
}

void ListModel::setList(int index, const QString& text) {
    checkIndex(index, ListCount());
    items_[index] = text;
    changed(ListChange::Replaced, index);
}

void ListModel::setListIndex(int index) {
    if (index != -1) checkIndex(index, ListCount());
    index_ = index;
    changed(ListChange::Current);
    // Raised after both change notifications, even when the index is the one already set.
    Click();
}

bool ListModel::Selected(int index) const {
    checkIndex(index, ListCount());
    return selected_[index];
}

void ListModel::setSelected(int index, bool selected) {
    checkIndex(index, ListCount());
    selected_[index] = selected;
    changed(ListChange::Checked, index);
}

void ListModel::AddItem(const QString& item, std::optional<int> index) {
    const int at = index.value_or(ListCount());
    if (at < 0 || at > ListCount()) {
        throw Error(ErrorCode::InvalidArgument, QString("list index %1 out of range").arg(at));
    }
    items_.insert(at, item);
    selected_.insert(selected_.begin() + at, false);
    // Keeps the same item current: with index_ 2, inserting at 2 makes it 3, while inserting at 3
    // leaves it.
    if (index_ >= at) ++index_;
    changed(ListChange::Inserted, at);
}

void ListModel::RemoveItem(int index) {
    checkIndex(index, ListCount());
    items_.removeAt(index);
    selected_.erase(selected_.begin() + index);
    if (index_ == index) {
        // Removing the current item leaves none current and raises no Click.
        index_ = -1;
    } else if (index_ > index) {
        --index_;
    }
    changed(ListChange::Removed, index);
}

void ListModel::Clear() {
    items_.clear();
    selected_.clear();
    index_ = -1;
    changed(ListChange::Reset);
}

void ListModel::setItems(QStringList items) {
    items_ = std::move(items);
    // Sized to the new items, as Selected() indexes this by the same positions.
    selected_.assign(items_.size(), false);
    index_ = -1;
    changed(ListChange::Reset);
}

}  // namespace zelkit
