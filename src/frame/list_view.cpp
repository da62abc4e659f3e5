#include "frame/list_view.h"

#include <QAbstractListModel>
#include <QMouseEvent>

#include "frame/input_codes.h"
#include "frame/list_model.h"

namespace zelkit {

namespace {
class Adapter : public QAbstractListModel {
  public:
    explicit Adapter(ListModel& m) : m_(m) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_.ListCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid()) return m_.List(index.row());
        return {};
    }
    void refresh() {
        beginResetModel();
        endResetModel();
    }

  private:
    ListModel& m_;
};
}  // namespace

struct ListView::Private {
    ListModel& model;
    Adapter adapter;
    Event<>::Id connection = 0;
    bool syncing = false;
    explicit Private(ListModel& m) : model(m), adapter(m) {}
};

ListView::ListView(ListModel& model, QWidget* parent)
    : QListView(parent), d(std::make_unique<Private>(model)) {
    setModel(&d->adapter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    d->connection = model.ContentsChanged.connect([this] {
        if (d->syncing) return;
        d->syncing = true;
        d->adapter.refresh();
        const int i = d->model.ListIndex();
        if (i >= 0) setCurrentIndex(d->adapter.index(i));
        d->syncing = false;
    });
}

ListView::~ListView() {
    d->model.ContentsChanged.disconnect(d->connection);
}

void ListView::mousePressEvent(QMouseEvent* e) {
    QListView::mousePressEvent(e);
    raiseMouse(d->model.MouseDown, e, e->button());
    // The item is looked up after the MouseDown handlers ran, so it reflects any change they made
    // to the list.
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && e->button() == Qt::LeftButton) d->model.setListIndex(at.row());
}

void ListView::mouseMoveEvent(QMouseEvent* e) {
    QListView::mouseMoveEvent(e);
    // A move has no single button that caused it, so the buttons held down are passed instead.
    raiseMouse(d->model.MouseMove, e, e->buttons());
}

void ListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    raiseMouse(d->model.MouseUp, e, e->button());
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e) {
    QListView::mouseDoubleClickEvent(e);
    d->model.DblClick();
}

}  // namespace zelkit
