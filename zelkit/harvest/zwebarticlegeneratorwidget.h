#pragma once

#include <zelkit/zelkit_export.h>

#include <QStringList>

#include <zelkit/frame/control_widget.h>
#include <zelkit/harvest/zwebarticlegenerator.h>

namespace zelkit {

/// The widget of a zWebArticleGenerator: the results list, growing in a layout.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zWebArticleGeneratorWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
  public:
    /// A widget with a new zWebArticleGenerator of its own.
    explicit zWebArticleGeneratorWidget(QWidget* parent = nullptr);

    /// The article generator this widget shows.
    zWebArticleGenerator& control() const;
    /// The results; setting them replaces the list (each added as AddItem adds it).
    QStringList items() const;
    void setItems(const QStringList& value);  ///< Sets items().

  signals:
    /// Click: the current item changed; the current row (-1 for none).
    void currentRowChanged(int row);
    void doubleClicked();                           ///< DblClick.
    void rightClicked();                            ///< RghtClick.
    void researchFinished();                        ///< ResearchComplete.
    void areaNotFound(const QString& description);  ///< AreaNotFound.
    void pageFetched(const QString& code);          ///< OutputCode: the fetched page.
    /// BeforeAddingItem: an item about to be added to the results.
    void itemAboutToBeAdded(const QString& item);
    /// A result was added, removed or replaced, or the list was cleared (read items()).
    void itemsChanged();

  private:
    void forwardEvents() override;
    friend class zWebArticleGenerator;
    zWebArticleGeneratorWidget(zWebArticleGenerator& control, QWidget* parent);
};

}  // namespace zelkit
