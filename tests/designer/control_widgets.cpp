/*
 * Builds the table of control widget classes that the tests walk through, pairing each class name
 * with a function that makes the widget. A helper template fills in the entries, and callers share
 * one list.
 */
#include "control_widgets.h"

#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

namespace {
// The name is written by hand and must be the qualified one the meta-object reports, since tests
// compare the two. The new widget belongs to the parent; with a null parent the caller has to take
// it over.
template <class W>
WidgetClass of(const char* name) {
    return {name, [](QWidget* parent) -> QWidget* { return new W(parent); }};
}
}  // namespace

const std::vector<WidgetClass>& everyWidgetClass() {
    using namespace zelkit;
    // Built at the first call and kept until the program ends, so the returned reference and
    // pointers to entries stay valid.
    static const std::vector<WidgetClass> all = {
        of<zXpButtonWidget>("zelkit::zXpButtonWidget"),
        of<zFrameWidget>("zelkit::zFrameWidget"),
        of<zLineWidget>("zelkit::zLineWidget"),
        of<zListboxWidget>("zelkit::zListboxWidget"),
        of<zProgressBarWidget>("zelkit::zProgressBarWidget"),
        of<zSplitterWidget>("zelkit::zSplitterWidget"),
        of<zSpinnerWidget>("zelkit::zSpinnerWidget"),
        of<zSpinEditorWidget>("zelkit::zSpinEditorWidget"),
        of<zParserWidget>("zelkit::zParserWidget"),
        of<zBrowserWidget>("zelkit::zBrowserWidget"),
        of<zContentListWidget>("zelkit::zContentListWidget"),
        of<zWebArticleGeneratorWidget>("zelkit::zWebArticleGeneratorWidget"),
        of<zFTPWidget>("zelkit::zFTPWidget"),
    };
    return all;
}
