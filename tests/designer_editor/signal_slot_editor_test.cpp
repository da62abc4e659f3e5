// What Qt Designer's signal/slot editor offers for each widget class: the members its form
// editor's member sheet lists as visible signals, with this build's plugin loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerMemberSheetExtension>
#include <QDesignerWidgetFactoryInterface>
#include <QExtensionManager>
#include <QMetaMethod>
#include <QSet>
#include <QWidget>

#include <zelkit/frame/control_widget.h>

namespace {

QDesignerFormEditorInterface& formEditor() {
    static QDesignerFormEditorInterface* core = [] {
        // This build's plugin only: the system's Qt has Designer plugins of its own (Qt
        // WebEngine's among them), which the editor would find in the library paths.
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({ZK_PLUGINS_DIR});
        QDesignerComponents::initializeResources();
        auto* made = QDesignerComponents::createFormEditor(qApp);
        QDesignerComponents::initializePlugins(made);
        QCoreApplication::setLibraryPaths(libraryPaths);
        return made;
    }();
    return *core;
}

// The signals the editor offers for `widget`, as "clicked()".
QSet<QString> offeredSignals(QDesignerFormEditorInterface& core, QWidget* widget) {
    auto* sheet = qt_extension<QDesignerMemberSheetExtension*>(core.extensionManager(), widget);
    QSet<QString> offered;
    if (!sheet) return offered;
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->isSignal(i) && sheet->isVisible(i)) offered << sheet->signature(i);
    return offered;
}

}  // namespace

TEST(SignalSlotEditor, OffersEverySignalOfEveryWidgetClass) {
    QDesignerFormEditorInterface& core = formEditor();
    const QStringList classes = {"zelkit::zXpButtonWidget",    "zelkit::zFrameWidget",
                                 "zelkit::zLineWidget",        "zelkit::zListboxWidget",
                                 "zelkit::zProgressBarWidget", "zelkit::zSplitterWidget",
                                 "zelkit::zSpinnerWidget",     "zelkit::zSpinEditorWidget",
                                 "zelkit::zParserWidget",      "zelkit::zBrowserWidget",
                                 "zelkit::zContentListWidget", "zelkit::zWebArticleGeneratorWidget",
                                 "zelkit::zFTPWidget"};
    QWidget form;
    for (const QString& name : classes) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = core.widgetFactory()->createWidget(name, &form);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(qobject_cast<zelkit::ControlWidget*>(w), nullptr) << "made by the plugin";
        const QSet<QString> offered = offeredSignals(core, w);
        const QMetaObject* meta = w->metaObject();
        int own = 0;
        for (int i = zelkit::ControlWidget::staticMetaObject.methodCount(); i < meta->methodCount();
             ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() != QMetaMethod::Signal) continue;
            ++own;
            EXPECT_TRUE(offered.contains(QString::fromLatin1(m.methodSignature())))
                << m.methodSignature().constData();
        }
        EXPECT_GT(own, 0);
        if (name == "zelkit::zXpButtonWidget") {
            EXPECT_TRUE(offered.contains("clicked()"));
            EXPECT_TRUE(offered.contains("captionChanged(QString)"));
        }
    }
}
