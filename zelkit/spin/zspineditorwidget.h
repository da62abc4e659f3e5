#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QFont>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/spin/zspineditor.h>

namespace zelkit {

/// The widget of a zSpinEditor: a text box that grows in a layout.
class ZELKIT_EXPORT zSpinEditorWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(QFont controlFont READ controlFont WRITE setControlFont)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
  public:
    /// A widget with a new spin editor of its own.
    explicit zSpinEditorWidget(QWidget* parent = nullptr);

    /// The spin editor this widget shows.
    zSpinEditor& control() const;
    /// The editor's Text: a "{a|b}" group shows one option a line.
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

  protected:
    /// Lays out the control's parts for the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class zSpinEditor;
    zSpinEditorWidget(zSpinEditor& control, QWidget* parent);
};

}  // namespace zelkit
