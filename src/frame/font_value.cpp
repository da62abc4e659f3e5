#include "frame/font_value.h"

#include <QGuiApplication>

namespace zelkit {

QFont ambientFont() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QGuiApplication::font();
    }
    return QFont();
}

QVariant fontToVariant(const QFont& font) {
    return font.toString();
}

std::optional<QFont> fontFromVariant(const QVariant& value) {
    // A value already holding a QFont is taken as it is; otherwise only a string that QFont can
    // parse counts.
    if (value.typeId() == QMetaType::QFont) return value.value<QFont>();
    QFont f;
    if (value.typeId() != QMetaType::QString || !f.fromString(value.toString())) {
        return std::nullopt;
    }
    return f;
}

}  // namespace zelkit
