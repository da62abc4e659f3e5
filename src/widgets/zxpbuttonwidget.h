/*
 * Declares the Qt widget that shows a zXpButton and takes its mouse, keyboard and focus events.
 * Caption and colours are Qt properties, so they can be set by name. The public constructor is for
 * a widget with its own button, the private one for a button that already exists.
 */
#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zxpbutton.h>

namespace zelkit {

// The widget of a zXpButton. Its font is the caption's font.
class ZELKIT_EXPORT zXpButtonWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor foreHover READ foreHover WRITE setForeHover)
  public:
    // A widget with a new button of its own.
    explicit zXpButtonWidget(QWidget* parent = nullptr);

    zXpButton& control() const;
    QString caption() const;
    void setCaption(const QString& value);
    QColor foreColor() const;
    void setForeColor(const QColor& value);
    QColor foreHover() const;
    void setForeHover(const QColor& value);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

  private:
    friend class zXpButton;
    zXpButtonWidget(zXpButton& control, QWidget* parent);
    void init();
    // True moves on as Tab does, false back as Shift+Tab does. The result is dropped, so the
    // caller does not learn whether another widget took the focus.
    void moveFocus(bool next) { focusNextPrevChild(next); }

    // Bound once at construction; the button's state must outlive the widget's use of it.
    zXpButton::Private& d;
};

}  // namespace zelkit
