#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QFont>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/spin/zspineditor.h>

namespace zelkit {

/// The widget of a zSpinEditor: a text box that grows in a layout.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zSpinEditorWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(QFont controlFont READ controlFont WRITE setControlFont NOTIFY controlFontChanged)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
  public:
    /// A widget with a new spin editor of its own.
    explicit zSpinEditorWidget(QWidget* parent = nullptr);

    /// The spin editor this widget shows.
    zSpinEditor& control() const;
    /// The editor's Text less the line break that ends it. Setting it runs the control's
    /// setText: a "{a|b}" group shows one option a line and reads back as those lines
    /// ("a\r\nb"); any other text reads back as written.
    QString text() const;
    void setText(const QString& value);  ///< Sets text().
    /// The control's Locked: whether the user may not edit the text.
    bool locked() const;
    void setLocked(bool value);  ///< Sets locked().
    /// The text box's font (the control's Font).
    QFont controlFont() const;
    void setControlFont(const QFont& value);  ///< Sets controlFont().
    /// Stored only, as the control's BackColor.
    QColor backColor() const;
    void setBackColor(const QColor& value);  ///< Sets backColor().

  signals:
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
    void clicked();        ///< Click.
    void doubleClicked();  ///< DblClick.
    /// The text changed, by the user or through the control.
    void textChanged(const QString& text);
    ///@{
    /// The property changed.
    void lockedChanged(bool locked);
    void controlFontChanged(const QFont& font);
    void backColorChanged(const QColor& color);
    ///@}

  protected:
    /// Lays out the control's parts for the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    void forwardEvents() override;
    friend class zSpinEditor;
    zSpinEditorWidget(zSpinEditor& control, QWidget* parent);
};

}  // namespace zelkit
