#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/spin/zspinner.h>

namespace zelkit {

/// The widget of a zSpinner: a text box that grows in a layout.
class ZELKIT_EXPORT zSpinnerWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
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

  protected:
    /// Lays out the control's parts for the new size (the control's Resize).
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class zSpinner;
    zSpinnerWidget(zSpinner& control, QWidget* parent);
};

}  // namespace zelkit
