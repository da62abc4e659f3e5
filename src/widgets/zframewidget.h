/*
 * Puts a zFrame on screen as a Qt widget and exposes its settings as Qt properties, so the
 * meta-object system can read and write them by name. The accessors use Qt and plain C++ types
 * where zFrame uses int16_t and uint32_t. A widget comes about either with a frame of its own,
 * through the public constructor, or bound to an existing zFrame, through the private one.
 */
#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zframe.h>

class QLabel;

namespace zelkit {

// The widget of a zFrame: a container, the host's widgets go on it.
class ZELKIT_EXPORT zFrameWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(int backStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(int showBorder READ showBorder WRITE setShowBorder)
    Q_PROPERTY(bool raised READ raised WRITE setRaised)
    Q_PROPERTY(bool showMenu READ showMenu WRITE setShowMenu)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded)
    Q_PROPERTY(bool showLines READ showLines WRITE setShowLines)
  public:
    // A widget with a new frame of its own.
    explicit zFrameWidget(QWidget* parent = nullptr);

    zFrame& control() const;
    int backStyle() const;
    // zFrame takes an int16_t here, so a value outside -32768 to 32767 cannot reach it unchanged.
    void setBackStyle(int value);
    QColor backColor() const;
    void setBackColor(const QColor& value);
    int showBorder() const;
    void setShowBorder(int value);
    bool raised() const;
    void setRaised(bool value);
    bool showMenu() const;
    void setShowMenu(bool value);
    bool expanded() const;
    void setExpanded(bool value);
    bool showLines() const;
    void setShowLines(bool value);

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    friend class zFrame;
    zFrameWidget(zFrame& control, QWidget* parent);
    void init();

    // Being a reference, it ties the widget to one frame's state for life; that state must outlive
    // the widget's use of it.
    zFrame::Private& d;
    QLabel* label = nullptr;
    bool pressed_ = false;
    bool labelPressed_ = false;
};

}  // namespace zelkit
