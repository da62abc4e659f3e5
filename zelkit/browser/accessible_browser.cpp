// What assistive technology reads from a zBrowser's widget: the page as a document whose
// value is its address; the page's view and the browser's buttons are its children.
#include <QPointer>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/frame/accessible_p.h>

namespace zelkit {

namespace {

class BrowserAccessible : public ControlAccessible {
  public:
    // A page that has loaded gives the document its new address.
    explicit BrowserAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Document) {
        QPointer<QWidget> guard(w);
        control().DocumentComplete.connect([guard](platform::BrowserObject, QVariant&) {
            announceAccessible(guard, QAccessible::ValueChanged);
        });
    }

  protected:
    QString value() const override { return control().LocationURL(); }

  private:
    zBrowser& control() const { return static_cast<zBrowserWidget*>(widget())->control(); }
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zBrowserWidget, BrowserAccessible)

}  // namespace zelkit
