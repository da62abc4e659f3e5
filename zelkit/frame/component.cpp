/*
 * Keeps the map from registered names to makers behind ComponentFactory: add fills it, a later
 * maker replacing an earlier one of the same name, and create runs the maker it finds.
 */
#include <zelkit/frame/component.h>

#include <QStringList>
#include <map>

namespace zelkit {

Component::Component(QString controlName) : controlName_(std::move(controlName)) {}
Component::~Component() = default;

namespace {
std::map<QString, ComponentFactory::Maker>& registry() {
    // Built on first use, so static initialisers in other source files can register before this
    // file's own have run.
    static std::map<QString, ComponentFactory::Maker> r;
    return r;
}
}  // namespace

void ComponentFactory::add(const QString& registeredName, Maker maker) {
    registry()[registeredName] = std::move(maker);
}

std::unique_ptr<Component> ComponentFactory::create(const QString& registeredName) {
    auto it = registry().find(registeredName);
    return it == registry().end() ? nullptr : it->second();
}

QStringList ComponentFactory::names() {
    QStringList out;
    for (const auto& [name, maker] : registry()) out << name;
    return out;
}

}  // namespace zelkit
