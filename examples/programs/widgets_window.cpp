// A window of controls in a Qt layout: each click of "Add" puts a line in the list and moves
// the bar on. The controls' widgets signal their events as Qt's own widgets do, so the window
// connects them with QObject::connect; the controls' events work as well.
//
//   example_widgets_window          shows the window
//   example_widgets_window --once   clicks "Add" three times, prints the list and quits
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Each widget makes and owns its control, as Designer and uic-generated code make them.
    auto* add = new zelkit::zXpButtonWidget;
    auto* list = new zelkit::zListboxWidget;
    auto* bar = new zelkit::zProgressBarWidget;
    auto* status = new QLabel(QStringLiteral("0 of 3"));
    layout->addWidget(add);
    layout->addWidget(list);
    layout->addWidget(bar);
    layout->addWidget(status);
    add->setCaption(QStringLiteral("&Add"));  // the Qt property; the control's is Caption
    bar->control().setMax(3);
    bar->control().setValue(0);  // a new bar starts at 1

    // Qt signals: clicked() is the button's Click, valueChanged(int) follows the bar's Value.
    QObject::connect(add, &zelkit::zXpButtonWidget::clicked, [&] {
        zelkit::zProgressBar& progress = bar->control();
        if (progress.Value() == progress.Max()) return;
        list->control().AddItem(QStringLiteral("line %1").arg(progress.Value() + 1));
        progress.setValue(progress.Value() + 1);
    });
    QObject::connect(bar, &zelkit::zProgressBarWidget::valueChanged,
                     [&](int value) { status->setText(QStringLiteral("%1 of 3").arg(value)); });
    // The control's own event: handlers run in the order they were connected.
    list->control().Click.connect([&](bool&) { window.setWindowTitle(list->control().Text()); });

    if (app.arguments().contains(QStringLiteral("--once"))) {
        for (int i = 0; i < 3; ++i) add->control().Click();  // as three clicks do
        list->control().setListIndex(2);
        for (const QString& item : list->items()) std::printf("%s\n", qPrintable(item));
        std::printf("%s; current: %s\n", qPrintable(status->text()),
                    qPrintable(window.windowTitle()));
        return list->control().ListCount() == 3 ? 0 : 1;
    }
    window.show();
    return app.exec();
}
