// The Qt Designer plugin collection: every visual control of Zelkit in the "Zelkit" group.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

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

#include "control_plugin.h"

namespace {

// Builds the table row for widget class W. W needs its own Q_OBJECT, or staticMetaObject would be
// the base class's and give the wrong name, and a constructor that takes the parent widget. The
// name comes with its namespace, as in zelkit::zLineWidget, and is what ControlPlugin reports as
// name() and writes as the class in domXml.
template <class W>
ControlEntry entry(const char* header, const char* icon, const char* toolTip,
                   QSize defaultSize = {}, bool container = false) {
    // The designated initializers must keep the order in which ControlEntry declares its fields.
    // The lambda captures nothing: W is fixed by the template instance, so the row can be copied
    // and outlive this call.
    return {.className = QString::fromLatin1(W::staticMetaObject.className()),
            .header = QString::fromLatin1(header),
            .icon = QString::fromLatin1(icon),
            .toolTip = QString::fromUtf8(toolTip),
            .container = container,
            .defaultSize = defaultSize,
            .make = [](QWidget* parent) -> QWidget* { return new W(parent); }};
}

}  // namespace

// The object Qt Designer gets from the plugin library. It builds one ControlPlugin per control
// when constructed and afterwards only hands out that list.
class ZelkitDesignerPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
  public:
    explicit ZelkitDesignerPlugins(QObject* parent = nullptr) : QObject(parent) {
        using namespace zelkit;
        // To add a control, include its header above and add a row here. A row without a size,
        // such as zLineWidget's, is placed at the widget's size hint, while zSplitterWidget's is
        // placed at 240 by 160. zFrameWidget passes {} for the size just to reach the last
        // argument, which makes it a container that accepts other widgets dropped into it.
        const ControlEntry entries[] = {
            entry<zXpButtonWidget>("zelkit/widgets/zxpbuttonwidget.h", "zxpbutton",
                                   "A flat, rounded push button with hover and focus frames"),
            entry<zFrameWidget>("zelkit/widgets/zframewidget.h", "zframe",
                                "A panel with a 3-D border that collapses and expands", {}, true),
            entry<zLineWidget>("zelkit/widgets/zlinewidget.h", "zline", "An etched separator line"),
            entry<zListboxWidget>("zelkit/widgets/zlistboxwidget.h", "zlistbox",
                                  "A list with a check box per item"),
            entry<zProgressBarWidget>("zelkit/widgets/zprogressbarwidget.h", "zprogressbar",
                                      "A percentage shown as a filled bar"),
            entry<zSplitterWidget>("zelkit/widgets/zsplitterwidget.h", "zsplitter",
                                   "Two panes with a draggable bar between them", QSize(240, 160)),
            entry<zSpinnerWidget>("zelkit/spin/zspinnerwidget.h", "zspinner",
                                  "A text box of spin text; Spin returns one random variant",
                                  QSize(240, 120)),
            entry<zSpinEditorWidget>("zelkit/spin/zspineditorwidget.h", "zspineditor",
                                     "Edits the options of one spin group, one a line",
                                     QSize(240, 120)),
            entry<zParserWidget>("zelkit/extract/zparserwidget.h", "zparser",
                                 "Pulls items out of a page by four markers"),
            entry<zBrowserWidget>("zelkit/browser/zbrowserwidget.h", "zbrowser",
                                  "An embedded web browser driven for forms and batch runs"),
            entry<zContentListWidget>("zelkit/harvest/zcontentlistwidget.h", "zcontentlist",
                                      "Harvests results of search-engine pages into a list",
                                      QSize(240, 160)),
            entry<zWebArticleGeneratorWidget>(
                "zelkit/harvest/zwebarticlegeneratorwidget.h", "zwebarticlegenerator",
                "Researches a term on search engines into a list of snippets", QSize(240, 160)),
            entry<zFTPWidget>("zelkit/net/zftpwidget.h", "zftp",
                              "Uploads, downloads or deletes one file over FTP, with progress"),
        };
        // Each plugin takes its own copy of the row, so the local array may go when the
        // constructor returns. With this object as their parent, the plugins are deleted along
        // with it.
        for (const ControlEntry& e : entries) widgets_.append(new ControlPlugin(e, this));
    }

    // Every call returns the same plugin objects, in table order; the caller gets a copy of the
    // list but does not own what it points to.
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

  private:
    // Filled once in the constructor. The pointers do not own the plugins; the QObject parent link
    // does.
    QList<QDesignerCustomWidgetInterface*> widgets_;
};

#include "zelkit_designer.moc"
