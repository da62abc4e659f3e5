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

}  // namespace zelkit
