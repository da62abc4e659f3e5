#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/spin/zspinner.h>

namespace zelkit {

// The widget of a zSpinner: a text box that grows in a layout.
class ZELKIT_EXPORT zSpinnerWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
  public:
    // A widget with a new spinner of its own.
    explicit zSpinnerWidget(QWidget* parent = nullptr);

    zSpinner& control() const;
    QString text() const;
    void setText(const QString& value);
    bool locked() const;
    void setLocked(bool value);
    // A size the spinner refuses is reported as a warning.
    double fontSize() const;
    void setFontSize(double value);
    QColor foreColor() const;
    void setForeColor(const QColor& value);
    // Stored only, as the control's BackColor.
    QColor backColor() const;
    void setBackColor(const QColor& value);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class zSpinner;
    zSpinnerWidget(zSpinner& control, QWidget* parent);
};

}  // namespace zelkit
