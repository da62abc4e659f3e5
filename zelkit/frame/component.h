#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include <zelkit/frame/event.h>
#include <zelkit/frame/property_bag.h>

namespace zelkit {

/// What every control shares: its registered name, the persisted-property
/// lifecycle and the property-changed notification.
///
/// Lifecycle, in the order a host drives it: construction (Initialize), then
/// either InitProperties (a new control) or ReadProperties (a loaded design),
/// Resize whenever the host sizes it, WriteProperties whenever it saves.
///
/// Threads: controls are not synchronized: each is used from one thread at a time. Each class says
/// which thread it may live in and which calls block; PropertyChanged is raised in the thread that
/// set the property.
class ZELKIT_EXPORT Component {
  public:
    /// A control named `controlName` ("zParser").
    explicit Component(QString controlName);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The control's name ("zParser") and its registered name ("Zelkit.zParser").
    const QString& controlName() const { return controlName_; }
    QString registeredName() const {
        return "Zelkit." + controlName_;
    }  ///< The name the factory knows it by.

    /// Gives every persisted property its default, for a control the host creates anew.
    virtual void InitProperties() {}
    /// Reads the persisted properties from a saved design (defaults for those not stored).
    virtual void ReadProperties(const PropertyBag& bag) { (void)bag; }
    /// Writes the persisted properties that differ from their defaults.
    virtual void WriteProperties(PropertyBag& bag) const { (void)bag; }
    /// Lays out the control's parts after the host changed its size.
    virtual void Resize() {}

    /// Raised after a property setter stored its value, with the persisted name.
    Event<const QString&> PropertyChanged;

  protected:
    /// Raises PropertyChanged for `persistedName`.
    void propertyChanged(const QString& persistedName) { PropertyChanged(persistedName); }
    /// What a plain property setter does: stores the value, then announces the persisted name.
    template <class T, class V>
    void storeAndAnnounce(T& member, V&& value, const QString& persistedName) {
        member = std::forward<V>(value);
        propertyChanged(persistedName);
    }

  private:
    QString controlName_;
};

/// Creates controls by registered name ("Zelkit.zParser").
///
/// Threads: the controls register while the library loads; create() and names() may then be called
/// from any thread.
class ZELKIT_EXPORT ComponentFactory {
  public:
    /// Makes a new control.
    using Maker = std::function<std::unique_ptr<Component>()>;
    /// Registers `maker` under `registeredName` (ZELKIT_REGISTER_COMPONENT does it).
    static void add(const QString& registeredName, Maker maker);
    /// A new control, or nullptr for an unknown name.
    static std::unique_ptr<Component> create(const QString& registeredName);
    /// Every registered name, in sorted order.
    static QStringList names();
};

// Registers a control class with the factory when the library is loaded:
// ZELKIT_REGISTER_COMPONENT(zParser) in the control's .cpp file.
#define ZELKIT_REGISTER_COMPONENT(Type)                                                     \
    namespace {                                                                             \
    const bool registered_##Type = [] {                                                     \
        ::zelkit::ComponentFactory::add("Zelkit." #Type,                                    \
                                        [] { return std::make_unique<::zelkit::Type>(); }); \
        return true;                                                                        \
    }();                                                                                    \
    }

}  // namespace zelkit
