// What assistive technology reads from a zBrowser's widget: the page as a document whose
// value is its address; the page's view and the browser's buttons are its children.
#include <zelkit/browser/zbrowser.h>
#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/frame/accessible_p.h>

namespace zelkit {

namespace {

class BrowserAccessible : public ControlAccessible {
  public:
    explicit BrowserAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Document) {}

  protected:
    QString value() const override {
        return static_cast<zBrowserWidget*>(widget())->control().LocationURL();
    }
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zBrowserWidget, BrowserAccessible)

}  // namespace zelkit
