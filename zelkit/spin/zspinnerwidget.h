#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/spin/zspinner.h>

namespace zelkit {

/// The widget of a zSpinner: a text box that grows in a layout.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zSpinnerWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
  public:
    /// A widget with a new spinner of its own.
    explicit zSpinnerWidget(QWidget* parent = nullptr);

    /// The spinner this widget shows.
    zSpinner& control() const;
    /// The control's Text: the spin text.
    QString text() const;
    void setText(const QString& value);  ///< Sets text().
    /// The control's Locked: whether the user may not edit the text.
    bool locked() const;
    void setLocked(bool value);  ///< Sets locked().
    /// The control's FontSize in points; a size the spinner refuses (0 or less) is reported
    /// as a warning and leaves the size as it was.
    double fontSize() const;
    void setFontSize(double value);  ///< Sets fontSize().
    /// The control's ForeColor: the text colour.
    QColor foreColor() const;
    void setForeColor(const QColor& value);  ///< Sets foreColor().
    /// Stored only, as the control's BackColor.
    QColor backColor() const;
    void setBackColor(const QColor& value);  ///< Sets backColor().

  signals:
    /// Change: the text changed, by the user or through the control (the text property's
    /// NOTIFY signal too).
    void textChanged(const QString& text);
    void textSelected();   ///< OnTextSelect: the user selected text with the mouse.
    void clicked();        ///< Click.
    void doubleClicked();  ///< DblClick.
    ///@{
    /// KeyDown and KeyUp (the key code and the shift state), KeyPress (the character code).
    void keyPressed(int keyCode, int shift);
    void keyReleased(int keyCode, int shift);
    void keyTyped(int keyAscii);
    ///@}
    ///@{
    /// MouseDown, MouseMove and MouseUp: the button (1 left, 2 right, 4 middle), the shift
    /// state (1 Shift, 2 Ctrl, 4 Alt) and the place, as the control's event gives them.
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);
    ///@}
    ///@{
    /// The property changed.
    void lockedChanged(bool locked);
    void fontSizeChanged(double points);
    void foreColorChanged(const QColor& color);
    void backColorChanged(const QColor& color);
    ///@}

  protected:
    /// Lays out the control's parts for the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    void forwardEvents() override;
    friend class zSpinner;
    zSpinnerWidget(zSpinner& control, QWidget* parent);
};

}  // namespace zelkit
