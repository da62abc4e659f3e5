#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>

#include <zelkit/frame/control_widget.h>
#include <zelkit/widgets/zframe.h>

class QLabel;

namespace zelkit {

/// The widget of a zFrame: a container, the host's widgets go on it.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zFrameWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(int backStyle READ backStyle WRITE setBackStyle NOTIFY backStyleChanged)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(int showBorder READ showBorder WRITE setShowBorder NOTIFY showBorderChanged)
    Q_PROPERTY(bool raised READ raised WRITE setRaised NOTIFY raisedChanged)
    Q_PROPERTY(bool showMenu READ showMenu WRITE setShowMenu NOTIFY showMenuChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool showLines READ showLines WRITE setShowLines NOTIFY showLinesChanged)
  public:
    /// A widget with a new frame of its own.
    explicit zFrameWidget(QWidget* parent = nullptr);

    /// The frame this widget shows.
    zFrame& control() const;
    /// The control's BackStyle: 1 opaque, 0 transparent.
    int backStyle() const;
    void setBackStyle(int value);  ///< Sets backStyle().
    /// The control's BackColor (stored only; the background follows the host).
    QColor backColor() const;
    void setBackColor(const QColor& value);  ///< Sets backColor().
    /// The control's ShowBorder: non-zero shows the lines, 1 shows them again on a mouse move.
    int showBorder() const;
    void setShowBorder(int value);  ///< Sets showBorder().
    /// The control's Raised as a bool: true raised, false sunken.
    bool raised() const;
    void setRaised(bool value);  ///< Sets raised().
    /// The control's ShowMenu: whether the "+" / "-" button shows.
    bool showMenu() const;
    void setShowMenu(bool value);  ///< Sets showMenu().
    /// The control's Expanded: setting it sets the height to ExpandedValue or CollapsedValue.
    bool expanded() const;
    void setExpanded(bool value);  ///< Sets expanded().
    /// The control's ShowLines: whether the border lines show.
    bool showLines() const;
    void setShowLines(bool value);  ///< Sets showLines().

  signals:
    void toggled(bool expanded);  ///< ExpandCollapse, with Expanded as it now is.
    void clicked();               ///< Click.
    ///@{
    /// MouseDown, MouseMove and MouseUp: the button (1 left, 2 right, 4 middle), the shift
    /// state (1 Shift, 2 Ctrl, 4 Alt) and the place, as the control's event gives them.
    void mousePressed(int button, int shift, double x, double y);
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);
    ///@}
    void resized();        ///< Resized.
    void buttonClicked();  ///< ButtonClick.
    ///@{
    /// The property changed.
    void backStyleChanged(int backStyle);
    void backColorChanged(const QColor& color);
    void showBorderChanged(int showBorder);
    void raisedChanged(bool raised);
    void showMenuChanged(bool showMenu);
    void expandedChanged(bool expanded);
    void showLinesChanged(bool showLines);
    ///@}

  protected:
    /// Keeps the button above widgets the host adds, and repaints when the host's palette
    /// may have changed.
    bool event(QEvent* e) override;
    /// A left click on the button toggles Expanded and raises ExpandCollapse, then ButtonClick.
    bool eventFilter(QObject* watched, QEvent* e) override;
    /// Paints the background in the host's colour (BackStyle 1) and the visible border lines.
    void paintEvent(QPaintEvent*) override;
    /// Raises the control's MouseDown.
    void mousePressEvent(QMouseEvent* e) override;
    /// Raises the control's MouseMove; with ShowBorder 1 it shows the lines again.
    void mouseMoveEvent(QMouseEvent* e) override;
    /// Raises the control's MouseUp, then Click when the press was on the panel too.
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void forwardEvents() override;
    friend class zFrame;
    zFrameWidget(zFrame& control, QWidget* parent);
    void init();

    zFrame::Private& d;
    QLabel* label = nullptr;
    bool pressed_ = false;
    bool labelPressed_ = false;
};

}  // namespace zelkit
