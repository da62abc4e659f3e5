#include <zelkit/spin/spin_surface_p.h>

#include <QGuiApplication>
#include <QPalette>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_view_p.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

SpinSurface::SpinSurface(TextModel& model, std::function<void()> onResize, QWidget* parent)
    : QWidget(parent), view_(new TextView(model, this)), onResize_(std::move(onResize)) {
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void SpinSurface::setTextColour(uint32_t colour) {
    QPalette p = view_->palette();
    p.setColor(QPalette::Text, platformColour(colour));
    view_->setPalette(p);
}

void SpinSurface::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (onResize_) onResize_();
}

QFont spinDesignFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    return f;
}

}  // namespace zelkit
