#include <zelkit/spin/spin_surface_p.h>

#include <QGuiApplication>
#include <QPalette>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

TextView* makeSpinView(TextModel& model, QWidget* surface) {
    auto* view = new TextView(model, surface);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return view;
}

void setSpinTextColour(TextView& view, uint32_t colour) {
    QPalette p = view.palette();
    p.setColor(QPalette::Text, platformColour(colour));
    view.setPalette(p);
}

QFont spinDesignFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    return f;
}

}  // namespace zelkit
