#pragma once

#include <QObject>
#include <QSize>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

// One control in Designer's widget box: its widget class, where its header is, how it looks
// in the box and how a new one is made.
struct ControlEntry {
    QString className;  // "zelkit::zXpButtonWidget"
    QString header;     // "zelkit/widgets/zxpbuttonwidget.h"
    QString icon;       // the file name under :/zelkit/icons, without ".png"
    QString toolTip;
    bool container = false;
    // The size a new one is placed with; empty: the widget's size hint (its designed size).
    QSize defaultSize;
    std::function<QWidget*(QWidget* parent)> make;
};

class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
  public:
    ControlPlugin(ControlEntry entry, QObject* parent);

    QString name() const override { return entry_.className; }
    QString group() const override { return QStringLiteral("Zelkit"); }
    QString toolTip() const override { return entry_.toolTip; }
    QString whatsThis() const override { return entry_.toolTip; }
    QString includeFile() const override { return entry_.header; }
    QIcon icon() const override;
    bool isContainer() const override { return entry_.container; }
    QWidget* createWidget(QWidget* parent) override { return entry_.make(parent); }
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface*) override { initialized_ = true; }
    // The new widget's name and size, and the header as a global include.
    QString domXml() const override;

  private:
    ControlEntry entry_;
    bool initialized_ = false;
};
