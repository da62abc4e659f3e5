// A window laid out in Qt Designer (designer_window.ui) and compiled by uic: each click of
// "Spin" adds one variant of the spinner's text to the list and moves the bar on; the form
// itself connects the bar's valueChanged(int) to the label that counts the variants.
//
//   designer_window          shows the window
//   designer_window --once   spins once, prints the variant and quits (for scripts and CI)
#include <QApplication>
#include <QTextStream>
#include <algorithm>

#include <zelkit/spin/zspinner.h>
#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zxpbutton.h>

#include "ui_designer_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    Ui::DesignerWindow ui;
    ui.setupUi(&window);

    // The widgets' controls carry the behaviour; the widgets signal their events as Qt does.
    zelkit::zSpinner& spinner = ui.spinner->control();
    zelkit::zListbox& results = ui.results->control();
    zelkit::zProgressBar& progress = ui.progress->control();
    const auto spin = [&] {
        results.AddItem(spinner.Spin());
        progress.setValue(std::min(progress.Value() + 1, progress.Max()));
    };
    QObject::connect(ui.spinButton, &zelkit::zXpButtonWidget::clicked, [&] { spin(); });

    if (app.arguments().contains(QStringLiteral("--once"))) {
        ui.spinButton->control().Click();  // as a click does: the button's clicked() spins
        QTextStream(stdout) << results.List(0) << '\n';
        return results.ListCount() == 1 && ui.count->text() == QStringLiteral("1") ? 0 : 1;
    }
    window.show();
    return app.exec();
}
