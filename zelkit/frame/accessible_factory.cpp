// The one factory through which QAccessible asks for the controls' widgets.
#include <zelkit/frame/accessible_p.h>

#include <QHash>

namespace zelkit {

namespace {

QHash<QString, AccessibleMaker>& makers() {
    static QHash<QString, AccessibleMaker> all;
    return all;
}

// QAccessible asks with each class name of the object, the most derived first.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    const auto it = makers().constFind(className);
    if (it == makers().constEnd() || !object || !object->isWidgetType()) return nullptr;
    return (*it)(object);
}

}  // namespace

bool registerAccessible(const char* className, AccessibleMaker maker) {
    if (makers().isEmpty()) QAccessible::installFactory(factory);
    makers().insert(QString::fromLatin1(className), maker);
    return true;
}

}  // namespace zelkit
