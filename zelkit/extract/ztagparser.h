#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <memory>

#include <zelkit/frame/component.h>

namespace zelkit {

class TextModel;

/// Small named values kept in a text as `<name>value</name>`.
///
/// Threads: any thread, one thread at a time. No call blocks.
class ZELKIT_EXPORT zTagParser : public Component {
  public:
    zTagParser();
    ~zTagParser() override;

    /// Appends "<tag>value</tag>" to the end of the text box, with nothing
    /// between it and the text already there. Nothing is escaped.
    QVariant AddTagToTextBox(TextModel& txtObj, const QString& sTagToBeApplied,
                             const QString& sValue);
    /// The text between the first "<name>" and the next "</name>", the name
    /// lower-cased and the string searched exactly; "" when the tag is absent.
    /// An opening tag with no closing tag after it raises the invalid-argument error.
    QString ReadTag(const QString& sString, const QString& sTagName);

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
