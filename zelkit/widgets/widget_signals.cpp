// The Qt signals of the widgets module's widget classes: each control event is forwarded to
// the signal named after it (see each class's signals), and the values that change without the
// control announcing them are checked for their NOTIFY signals.
#include <QAbstractItemModel>
#include <QAbstractItemView>

#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

namespace zelkit {

void zXpButtonWidget::forwardEvents() {
    zXpButton& c = control();
    forward(c.Click, &zXpButtonWidget::clicked);
    forward(c.MouseDown, &zXpButtonWidget::mousePressed);
    forward(c.MouseMove, &zXpButtonWidget::mouseMoved);
    forward(c.MouseUp, &zXpButtonWidget::mouseReleased);
    forward(c.KeyPress, &zXpButtonWidget::keyTyped);
    forward(c.KeyDown, &zXpButtonWidget::keyPressed);
    forward(c.KeyUp, &zXpButtonWidget::keyReleased);
    forward(c.MouseOver, &zXpButtonWidget::mouseEntered);
    forward(c.MouseOut, &zXpButtonWidget::mouseLeft);
}

void zFrameWidget::forwardEvents() {
    zFrame& c = control();
    forward(c.ExpandCollapse, [this] { emit toggled(control().Expanded()); });
    forward(c.Click, &zFrameWidget::clicked);
    forward(c.MouseMove, &zFrameWidget::mouseMoved);
    forward(c.MouseUp, &zFrameWidget::mouseReleased);
    forward(c.MouseDown, &zFrameWidget::mousePressed);
    forward(c.Resized, &zFrameWidget::resized);
    forward(c.ButtonClick, &zFrameWidget::buttonClicked);
}

void zListboxWidget::forwardEvents() {
    zListbox& c = control();
    forward(c.Click,
            [this](bool& checked) { emit currentRowChanged(control().ListIndex(), checked); });
    forward(c.MouseDown, &zListboxWidget::mousePressed);
    forward(c.MouseMove, &zListboxWidget::mouseMoved);
    forward(c.MouseUp, &zListboxWidget::mouseReleased);
    forward(c.RetrievingSelectedItems, &zListboxWidget::selectedItemRetrieved);
    forward(c.RetrievingAllItems, &zListboxWidget::itemRetrieved);
    forward(c.RetrievingSelectedItemsComplete, &zListboxWidget::selectedItemsRetrieved);
    forward(c.RetrievingAllItemsComplete, &zListboxWidget::allItemsRetrieved);
    // The items change without an announcement (AddItem, RemoveItem, Clear): the list's view
    // follows them row by row, and so does itemsChanged.
    const auto* view = findChild<QAbstractItemView*>();
    if (!view || !view->model()) return;
    const QAbstractItemModel* items = view->model();
    connect(items, &QAbstractItemModel::rowsInserted, this, &zListboxWidget::itemsChanged);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &zListboxWidget::itemsChanged);
    connect(items, &QAbstractItemModel::modelReset, this, &zListboxWidget::itemsChanged);
    connect(items, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) emit itemsChanged();
            });
}

void zSplitterWidget::forwardEvents() {
    zSplitter& c = control();
    forward(c.Resized, &zSplitterWidget::resized);
    notifyOn(c.Resized);  // a drag of the bar moves SplitPercent unannounced
}

}  // namespace zelkit
