#pragma once

#include <QListView>
#include <memory>

namespace zelkit {

class ListModel;

// A visible list box: a Qt list view showing a ListModel. A click, or a key that
// moves to another item (arrows, Home, End, page keys, a letter), makes the item
// current (the model raises Click); double clicks and mouse events are
// passed to the model's events. The model must outlive the view.
class ListView : public QListView {
    Q_OBJECT
  public:
    explicit ListView(ListModel& model, QWidget* parent = nullptr);
    ~ListView() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
