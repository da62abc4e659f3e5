#pragma once

#include <zelkit/zelkit_export.h>

#include <QStringList>

#include <zelkit/frame/control_widget.h>
#include <zelkit/harvest/zcontentlist.h>

namespace zelkit {

/// The widget of a zContentList: the results list, growing in a layout.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zContentListWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
  public:
    /// A widget with a new zContentList of its own.
    explicit zContentListWidget(QWidget* parent = nullptr);

    /// The content list this widget shows.
    zContentList& control() const;
    /// The results; setting them replaces the list (each added as AddItem adds it).
    QStringList items() const;
    void setItems(const QStringList& value);  ///< Sets items().

  signals:
    /// Click: the current item changed; the current row (-1 for none).
    void currentRowChanged(int row);
    void doubleClicked();                   ///< DblClick.
    void rightClicked();                    ///< RghtClick.
    void researchFinished();                ///< ResearchComplete.
    void pageFetched(const QString& code);  ///< OutputCode.
    /// ExtractedLineWithoutFiltering: a line as cut, before the filters.
    void lineExtracted(const QString& line);
    /// ContentParserError: the element, the value, whether it must be present, the source.
    void parserError(const QString& element, const QString& value, bool mustBePresent,
                     const QString& sourceCode);
    void mouseMoved();  ///< MouseMove.
    /// BeforeAddingItem: an item about to be added to the results.
    void itemAboutToBeAdded(const QString& item);
    /// A result was added, removed or replaced, or the list was cleared (read items()).
    void itemsChanged();

  private:
    void forwardEvents() override;
    friend class zContentList;
    zContentListWidget(zContentList& control, QWidget* parent);
};

}  // namespace zelkit
