#pragma once

#include <zelkit/zelkit_export.h>

#include <QStringList>

#include <zelkit/frame/control_widget.h>
#include <zelkit/harvest/zcontentlist.h>

namespace zelkit {

/// The widget of a zContentList: the results list, growing in a layout.
class ZELKIT_EXPORT zContentListWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
  public:
    /// A widget with a new zContentList of its own.
    explicit zContentListWidget(QWidget* parent = nullptr);

    /// The content list this widget shows.
    zContentList& control() const;
    /// The results; setting them replaces the list (each added as AddItem adds it).
    QStringList items() const;
    void setItems(const QStringList& value);  ///< Sets items().

  private:
    friend class zContentList;
    zContentListWidget(zContentList& control, QWidget* parent);
};

}  // namespace zelkit
