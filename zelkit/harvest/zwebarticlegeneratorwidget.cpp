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

}  // namespace zelkit
