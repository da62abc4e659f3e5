// What assistive technology reads from the spin controls' widgets: their text boxes.
#include <zelkit/frame/accessible_p.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>

namespace zelkit {

ZELKIT_REGISTER_ACCESSIBLE(zSpinnerWidget, TextAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zSpinEditorWidget, TextAccessible)

}  // namespace zelkit
