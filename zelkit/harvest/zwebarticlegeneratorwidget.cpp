#include <zelkit/harvest/zwebarticlegeneratorwidget.h>

#include <zelkit/frame/list_model.h>
#include <zelkit/harvest/results_list.h>

namespace zelkit {

zWebArticleGeneratorWidget::zWebArticleGeneratorWidget(zWebArticleGenerator& control,
                                                       QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

zWebArticleGeneratorWidget::zWebArticleGeneratorWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zWebArticleGenerator>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zWebArticleGenerator& zWebArticleGeneratorWidget::control() const {
    return static_cast<zWebArticleGenerator&>(ControlWidget::control());
}

QStringList zWebArticleGeneratorWidget::items() const {
    QStringList all;
    const ListModel& list = control().results().lstResults();
    for (int i = 0; i < list.ListCount(); ++i) all << list.List(i);
    return all;
}

void zWebArticleGeneratorWidget::setItems(const QStringList& value) {
    ResultsList& results = control().results();
    results.Clear();
    for (const QString& item : value) results.AddItem(item);
}

void zWebArticleGeneratorWidget::forwardEvents() {
    zWebArticleGenerator& c = control();
    forward(c.Click,
            [this] { emit currentRowChanged(control().results().lstResults().ListIndex()); });
    forward(c.DblClick, &zWebArticleGeneratorWidget::doubleClicked);
    forward(c.RghtClick, &zWebArticleGeneratorWidget::rightClicked);
    forward(c.ResearchComplete, &zWebArticleGeneratorWidget::researchFinished);
    forward(c.AreaNotFound, &zWebArticleGeneratorWidget::areaNotFound);
    forward(c.OutputCode, &zWebArticleGeneratorWidget::pageFetched);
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
