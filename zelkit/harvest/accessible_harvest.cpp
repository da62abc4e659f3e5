// What assistive technology reads from the harvest controls' widgets: their results lists.
#include <zelkit/frame/accessible_p.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>

namespace zelkit {

ZELKIT_REGISTER_ACCESSIBLE(zContentListWidget, ListAccessible)
ZELKIT_REGISTER_ACCESSIBLE(zWebArticleGeneratorWidget, ListAccessible)

}  // namespace zelkit
