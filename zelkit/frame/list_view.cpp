/*
 * Ties a Qt list view to a ListModel in both directions. Rows reach the view through the adapter,
 * whose CurrentChanged moves the view's cursor to the model's ListIndex. Keys and left clicks go
 * the other way, into setListIndex. The mouse handlers let QListView act first and then raise the
 * model's own events.
 */
#include <zelkit/frame/list_view_p.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/list_model_adapter_p.h>

namespace zelkit {

struct ListView::Private {
    ListModel& model;
    ListModelAdapter adapter;
    explicit Private(ListModel& m) : model(m), adapter(m) {}
};

ListView::ListView(ListModel& model, QWidget* parent)
    : QListView(parent), d(std::make_unique<Private>(model)) {
    setModel(&d->adapter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would miss the
    // rest.
    setMouseTracking(true);
    setUniformItemSizes(true);
    d->adapter.CurrentChanged.connect([this] {
        const int i = d->model.ListIndex();
        if (i >= 0) {
            setCurrentIndex(d->adapter.index(i));
        } else {
            clearSelection();
        }
    });
    if (model.ListIndex() >= 0) setCurrentIndex(d->adapter.index(model.ListIndex()));
}

ListView::~ListView() = default;

void ListView::keyPressEvent(QKeyEvent* e) {
    // The base class moves the cursor, so it must run before currentIndex is read. Keys that leave
    // the row unchanged do not set the index again.
    QListView::keyPressEvent(e);
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() != d->model.ListIndex())
        d->model.setListIndex(current.row());
}

void ListView::mousePressEvent(QMouseEvent* e) {
    QListView::mousePressEvent(e);
    // MouseDown is raised before the clicked row becomes current, so its handlers still see the
    // old ListIndex.
    raiseMouse(d->model.MouseDown, e, e->button());
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && e->button() == Qt::LeftButton) d->model.setListIndex(at.row());
}

void ListView::mouseMoveEvent(QMouseEvent* e) {
    QListView::mouseMoveEvent(e);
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
