#include "spin/spin_surface.h"

#include <QGuiApplication>
#include <QPalette>

#include "frame/error.h"
#include "frame/text_view.h"
#include "frame/variant.h"

namespace zelkit {

namespace {
// The palette role of a system colour number, for the numbers a text box uses.
std::optional<QPalette::ColorRole> systemRole(uint32_t index) {
    switch (index) {
        case 5:
            return QPalette::Base;  // window
        case 8:
            return QPalette::Text;  // window text
        case 13:
            return QPalette::Highlight;  // highlight
        case 14:
            return QPalette::HighlightedText;  // highlight text
        case 15:
            return QPalette::Button;  // button face
        case 17:
            return QPalette::PlaceholderText;  // grey text
        case 18:
            return QPalette::ButtonText;  // button text
        case 23:
            return QPalette::ToolTipText;  // info text
        case 24:
            return QPalette::ToolTipBase;  // info background
        default:
            return std::nullopt;
    }
}
}  // namespace

SpinSurface::SpinSurface(TextModel& model, std::function<void()> onResize, QWidget* parent)
    : QWidget(parent), view_(new TextView(model, this)), onResize_(std::move(onResize)) {
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void SpinSurface::setTextColour(uint32_t colour) {
    QPalette p = view_->palette();
    const QPalette base = QGuiApplication::palette();
    QColor c;
    if (colour & 0x80000000u) {
        const auto role = systemRole(colour & 0xFF);
        c = base.color(role.value_or(QPalette::Text));
    } else {
        c = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    }
    p.setColor(QPalette::Text, c);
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

QFont spinAmbientFont() {
    // QGuiApplication::font() warns and guesses without a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QGuiApplication::font();
    }
    return QFont();
}

QVariant fontToVariant(const QFont& font) {
    return font.toString();
}

std::optional<QFont> fontFromVariant(const QVariant& value) {
    if (value.typeId() == QMetaType::QFont) return value.value<QFont>();
    QFont f;
    if (value.typeId() != QMetaType::QString || !f.fromString(value.toString())) {
        return std::nullopt;
    }
    return f;
}

uint32_t colourFromVariant(const QVariant& value, uint32_t fallback) {
    if (!value.isValid() || value.isNull()) return fallback;
    const qint64 n = variantToInteger(value);
    if (n < INT32_MIN || n > qint64(UINT32_MAX)) {
        throw Error(ErrorCode::InvalidPropertyValue, "colour out of range");
    }
    return uint32_t(n);
}

}  // namespace zelkit

namespace zelkit {

int16_t int16FromVariant(const QVariant& value) {
    const qint64 n = variantToInteger(value);
    if (n < INT16_MIN || n > INT16_MAX) throw Error(ErrorCode::Overflow);
    return int16_t(n);
}

}  // namespace zelkit
