#pragma once

#include <QAbstractListModel>

#include <zelkit/frame/list_model.h>

namespace zelkit {

// Shows a ListModel to Qt's item views, following it row by row so a long run
// of appends costs a row each rather than a rebuild of the view. With
// `checkable` each row has a check box standing for the item's Selected flag.
class ListModelAdapter : public QAbstractListModel {
  public:
    explicit ListModelAdapter(ListModel& model, bool checkable = false);
    ~ListModelAdapter() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Raised after the model's current item changed (for the view's own cursor).
    Event<> CurrentChanged;

  private:
    void follow(const ListChange& change);

    ListModel& m_;
    bool checkable_;
    int rows_;
    Event<const ListChange&>::Id connection_;
};

}  // namespace zelkit
