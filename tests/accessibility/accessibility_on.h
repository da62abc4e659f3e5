#pragma once

// Turns Qt's accessibility on, as the AT-SPI bridge does when a screen reader starts: the
// offscreen platform has no bridge, and QAccessible drops every event while it is off. Qt
// keeps the switch in its platform layer, whose headers Debian does not ship, so the two
// functions are declared here as Qt exports them (libQt6Gui's private API).
class QPlatformAccessibility {
  public:
    void setActive(bool active);
};
class QPlatformIntegration {
  public:
    QPlatformAccessibility* accessibility() const;  // the platform layer's own answer
};
class QGuiApplicationPrivate {
  public:
    static QPlatformIntegration* platform_integration;
};

inline void setAccessibilityActive(bool active) {
    if (QPlatformAccessibility* a = QGuiApplicationPrivate::platform_integration->accessibility())
        a->setActive(active);
}
