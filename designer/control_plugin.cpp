/*
 * Presents one ControlEntry to Qt Designer as a custom widget. The entry's make function serves
 * both createWidget and domXml, which builds a throwaway widget to learn the name and size a new
 * one starts with.
 */
#include "control_plugin.h"

#include <QIcon>
#include <QWidget>
#include <memory>

ControlPlugin::ControlPlugin(ControlEntry entry, QObject* parent)
    : QObject(parent), entry_(std::move(entry)) {}

QIcon ControlPlugin::icon() const {
    return QIcon(QStringLiteral(":/zelkit/icons/%1.png").arg(entry_.icon));
}

QString ControlPlugin::domXml() const {
    QSize size = entry_.defaultSize;
    QString objectName;
    {
        // Made under a parent, as on a form: a widget without one starts at a window's size.
        QWidget form;
        // The form owns the widget and deletes it at the end of the block, so the size and name
        // are copied out before that.
        QWidget* w = entry_.make(&form);
        // A QSize is empty when either side is 0 or less, so the default QSize of -1 by -1 takes
        // the hint.
        if (size.isEmpty()) size = w->sizeHint();
        objectName = w->objectName();
    }
    // The class name fills %1 in both places, tying the placed widget to its customwidget entry.
    return QStringLiteral(
               "<ui language=\"c++\">\n"
               " <widget class=\"%1\" name=\"%2\">\n"
               "  <property name=\"geometry\">\n"
               "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
               "  </property>\n"
               " </widget>\n"
               " <customwidgets>\n"
               "  <customwidget>\n"
               "   <class>%1</class>\n"
               "   <extends>QWidget</extends>\n"
               "   <header location=\"global\">%5</header>\n"
               "   <container>%6</container>\n"
               "  </customwidget>\n"
               " </customwidgets>\n"
               "</ui>\n")
        .arg(entry_.className, objectName)
        .arg(size.width())
        .arg(size.height())
        .arg(entry_.header)
        .arg(entry_.container ? 1 : 0);
}
