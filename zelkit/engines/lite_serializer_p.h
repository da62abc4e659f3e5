#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace zelkit::lite {

// The HTML serialisation of a tree (what innerHTML gives), fed node by node in document order:
// it knows which elements are void and which hold raw text, and how text and attribute values
// are escaped. It knows nothing of the tree it is fed from.
class MarkupWriter {
  public:
    using Attributes = std::vector<std::pair<QString, QString>>;

    // Writes the content of an element named `contextTag` (in the HTML namespace when
    // `contextHtml`); with no tag, of a document. With `scripting`, noscript holds raw text, as
    // in a browser that runs scripts.
    explicit MarkupWriter(const QString& contextTag = {}, bool contextHtml = true,
                          bool scripting = true);

    // Writes a start tag with its attributes in order. False for a void element, which has
    // neither content nor end tag: nothing is fed for it until the next sibling.
    bool startTag(const QString& tag, bool html, const Attributes& attributes);
    // Ends the element last started.
    void endTag();
    // Text: escaped, or as it is inside an element that holds raw text (script, style, ...).
    void text(const QString& data);
    void comment(const QString& data);
    void doctype(const QString& name);

    const QString& markup() const { return out_; }

  private:
    struct Open {
        QString tag;
        bool rawText;
    };
    QString out_;
    std::vector<Open> open_;
    bool scripting_;
};

}  // namespace zelkit::lite
