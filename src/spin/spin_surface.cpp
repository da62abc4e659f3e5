#include "spin/spin_surface.h"

#include <QGuiApplication>
#include <QPalette>

#include "frame/colour.h"
#include "frame/error.h"
#include "frame/text_view.h"
#include "frame/variant.h"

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
