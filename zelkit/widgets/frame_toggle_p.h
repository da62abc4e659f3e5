#pragma once

#include <QLabel>
#include <functional>

namespace zelkit {

// The "+" / "-" button of a zFrame: a label that Tab also reaches; it shows the focus with the
// style's focus frame and answers Space and Return as a push button does.
class FrameToggle : public QLabel {
    Q_OBJECT
  public:
    explicit FrameToggle(QWidget* parent);

    // Runs what a click on the button runs (set by the frame).
    std::function<void()> activated;
    // As a click: from the keyboard or an assistive technology's action.
    void activate();
    // Whether the frame shows expanded ("-").
    bool expanded() const { return text() == QStringLiteral("-"); }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

}  // namespace zelkit
