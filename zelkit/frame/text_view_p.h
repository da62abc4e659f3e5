#pragma once

#include <QPlainTextEdit>
#include <memory>

namespace zelkit {

class TextModel;

// A visible text box: a Qt text editor kept in step with a TextModel in both
// directions (the model uses CR LF between lines); Tab moves the focus on. Key and mouse events are
// passed to the model's events. The model must outlive the view.
class TextView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TextView(TextModel& model, QWidget* parent = nullptr);
    ~TextView() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
