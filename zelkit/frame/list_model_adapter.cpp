/*
 * Keeps a Qt list model in step with a ListModel. The constructor copies the row count and
 * connects follow, which turns change reports into the begin/end and dataChanged calls Qt views
 * rely on. Texts and check states are read from the model on demand, and setData carries check box
 * edits back into it.
 */
#include <zelkit/frame/list_model_adapter_p.h>

namespace zelkit {

ListModelAdapter::ListModelAdapter(ListModel& model, bool checkable)
    : m_(model), checkable_(checkable), rows_(model.ListCount()) {
    connection_ = m_.Changed.connect([this](const ListChange& c) { follow(c); });
}

ListModelAdapter::~ListModelAdapter() {
    // The connected lambda captures this, so it must not stay connected once the adapter is gone.
    m_.Changed.disconnect(connection_);
}

int ListModelAdapter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant ListModelAdapter::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_.ListCount()) return {};
    if (role == Qt::DisplayRole) return m_.List(index.row());
    if (checkable_ && role == Qt::CheckStateRole) {
        return m_.Selected(index.row()) ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

Qt::ItemFlags ListModelAdapter::flags(const QModelIndex& index) const {
    const Qt::ItemFlags f = QAbstractListModel::flags(index);
    return checkable_ ? f | Qt::ItemIsUserCheckable : f;
}

bool ListModelAdapter::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkable_ || role != Qt::CheckStateRole || !index.isValid() ||
        index.row() >= m_.ListCount()) {
        return false;
    }
    // Only Qt::Checked (2) selects; a partial state (1) clears the flag. The dataChanged signal
    // comes from follow on a Checked change, not from here.
    m_.setSelected(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void ListModelAdapter::follow(const ListChange& c) {
    switch (c.kind) {
        case ListChange::Inserted:
            beginInsertRows({}, c.index, c.index);
            // Qt expects the old count until beginInsertRows has run and the new one by
            // endInsertRows, so rows_ changes between them: 3 rows before, 4 after.
            ++rows_;
            endInsertRows();
            break;
        case ListChange::Removed:
            beginRemoveRows({}, c.index, c.index);
            --rows_;
            endRemoveRows();
            break;
        case ListChange::Replaced:
            emit dataChanged(index(c.index), index(c.index), {Qt::DisplayRole});
            break;
        case ListChange::Checked:
            emit dataChanged(index(c.index), index(c.index), {Qt::CheckStateRole});
            break;
        case ListChange::Reset:
            beginResetModel();
            rows_ = m_.ListCount();
            endResetModel();
            break;
        case ListChange::Current:
            CurrentChanged();
            break;
    }
}

}  // namespace zelkit
