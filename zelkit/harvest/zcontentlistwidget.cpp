/*
 * Presents a zContentList as a widget and turns the control's events into Qt signals. The control
 * arrives from outside or is made here, and both constructors set the same expanding size policy.
 * items() and setItems() work straight on the control's results list. itemsChanged() is emitted
 * from the list model's Changed event rather than by setItems(), so edits made through the control
 * reach property bindings too.
 */
#include <zelkit/harvest/zcontentlistwidget.h>

#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/results_list.h>

namespace zelkit {

zContentListWidget::zContentListWidget(zContentList& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

zContentListWidget::zContentListWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zContentList>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zContentList& zContentListWidget::control() const {
    // Both constructors hand the base a zContentList, which is what this unchecked cast relies on.
    return static_cast<zContentList&>(ControlWidget::control());
}

QStringList zContentListWidget::items() const {
    QStringList all;
    const ListModel& list = control().results().lstResults();
    for (int i = 0; i < list.ListCount(); ++i) all << list.List(i);
    return all;
}

void zContentListWidget::setItems(const QStringList& value) {
    ResultsList& results = control().results();
    results.Clear();
    for (const QString& item : value) results.AddItem(item);
}

void zContentListWidget::forwardEvents() {
    zContentList& c = control();
    // Click carries no row, so the current row is read from the list at the moment of emission.
    forward(c.Click,
            [this] { emit currentRowChanged(control().results().lstResults().ListIndex()); });
    forward(c.DblClick, &zContentListWidget::doubleClicked);
    forward(c.RghtClick, &zContentListWidget::rightClicked);
    forward(c.ResearchComplete, &zContentListWidget::researchFinished);
    forward(c.OutputCode, &zContentListWidget::pageFetched);
    forward(c.ExtractedLineWithoutFiltering, &zContentListWidget::lineExtracted);
    forward(c.ContentParserError, &zContentListWidget::parserError);
    forward(c.MouseMove, &zContentListWidget::mouseMoved);
    // The replacement text is dropped here, so a receiver of the signal can watch an item but
    // cannot change it.
    forward(c.BeforeAddingItem,
            [this](const QString& item, QString&) { emit itemAboutToBeAdded(item); });
    // The results change without an announcement; every change but a check or a new current
    // row changes items().
    forward(c.results().lstResults().Changed, [this](const ListChange& change) {
        if (change.kind != ListChange::Current && change.kind != ListChange::Checked)
            emit itemsChanged();
    });
}

}  // namespace zelkit
