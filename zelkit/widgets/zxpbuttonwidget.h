#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zxpbutton.h>

namespace zelkit {

/// The widget of a zXpButton. Its font is the caption's font.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zXpButtonWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
    Q_PROPERTY(QColor foreHover READ foreHover WRITE setForeHover NOTIFY foreHoverChanged)
  public:
    /// A widget with a new button of its own.
    explicit zXpButtonWidget(QWidget* parent = nullptr);

    /// The button this widget shows.
    zXpButton& control() const;
    /// The control's Caption; "&" marks the access key.
    QString caption() const;
    void setCaption(const QString& value);  ///< Sets caption().
    /// The control's ForeColor: the text colour at rest.
    QColor foreColor() const;
    void setForeColor(const QColor& value);  ///< Sets foreColor().
    /// The control's ForeHover: the text colour while the mouse is over the button.
    QColor foreHover() const;
    void setForeHover(const QColor& value);  ///< Sets foreHover().

  signals:
    void clicked();  ///< Click: a click, Space or Enter, or the access key.
    ///@{
    /// MouseDown, MouseMove and MouseUp: the button (1 left, 2 right, 4 middle), the shift
    /// state (1 Shift, 2 Ctrl, 4 Alt) and the place, as the control's event gives them.
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);
    ///@}
    ///@{
    /// KeyDown and KeyUp (the key code and the shift state), KeyPress (the character code).
    void keyPressed(int keyCode, int shift);
    void keyReleased(int keyCode, int shift);
    void keyTyped(int keyAscii);
    ///@}
    void mouseEntered();                          ///< MouseOver.
    void mouseLeft();                             ///< MouseOut.
    void captionChanged(const QString& caption);  ///< The caption changed.
    void foreColorChanged(const QColor& color);   ///< The text colour changed.
    void foreHoverChanged(const QColor& color);   ///< The hover colour changed.

  protected:
    /// Clicks on the access key; a font the host sets becomes the control's Font.
    bool event(QEvent* e) override;
    /// Shows the face as last drawn (zXpButton::face()).
    void paintEvent(QPaintEvent*) override;
    /// Runs the control's Resize, which redraws the face at the new size.
    void resizeEvent(QResizeEvent*) override;
    /// Redraws the face at rest.
    void showEvent(QShowEvent*) override;
    ///@{
    /// Hands the input to the control, which redraws the face and raises its mouse, key
    /// and Click events (a double click counts as a second press).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    ///@}
    ///@{
    /// Redraws the face with or without the focus frame.
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    ///@}

  private:
    void forwardEvents() override;
    friend class zXpButton;
    zXpButtonWidget(zXpButton& control, QWidget* parent);
    void init();
    void moveFocus(bool next) { focusNextPrevChild(next); }

    zXpButton::Private& d;
};

}  // namespace zelkit
