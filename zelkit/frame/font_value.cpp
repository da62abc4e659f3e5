/*
 * Picks a control's starting font and converts fonts to and from the string form in which
 * properties store them.
 */
#include <zelkit/frame/font_value.h>

#include <QGuiApplication>
#include <QWidget>

namespace zelkit {

QFont ambientFont(const QWidget* container) {
    if (container) return container->font();
    // The cast gives null both without an application object and with a non-GUI one.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QGuiApplication::font();
    }
    QFont form(QStringLiteral("MS Sans Serif"));
    form.setPointSizeF(8.25);
    return form;
}

QVariant fontToVariant(const QFont& font) {
    return font.toString();
}

std::optional<QFont> fontFromVariant(const QVariant& value) {
    if (value.typeId() == QMetaType::QFont) return value.value<QFont>();
    QFont f;
    // The type test keeps numbers from being converted to text and parsed.
    if (value.typeId() != QMetaType::QString || !f.fromString(value.toString())) {
        return std::nullopt;
    }
    return f;
}

}  // namespace zelkit
