#pragma once

#include <QByteArrayView>
#include <utility>
#include <vector>

namespace zelkit::lite {

struct Node;

// Byte ranges [from, to) of a page's source that hold no tag the tree builder acts on as markup:
// tags it made elements of, comments, raw text, and content in which it ignores the end tags
// looked for (a template's, a select's).
using SourceSpans = std::vector<std::pair<qsizetype, qsizetype>>;

// Where the start and end tags named `name` (lower case ASCII) begin in `source`, in order,
// outside `skipped` (which is sorted here). Tags the parser ignored are read past with their
// quoted attribute values.
struct TagPositions {
    std::vector<qsizetype> starts, ends;
};
TagPositions tagsIn(QByteArrayView source, SourceSpans& skipped, QByteArrayView name);

// The HTML tree builder's form element pointer over a page's source: a <form> start tag that
// made a form sets it, the next </form> end tag clears it, and a form-associated element read
// while it is set has that form for owner. The parse tree does not keep it, so it is rebuilt from
// the positions of the tags.
class FormPointer {
  public:
    // A form made by the start tag at `at` while the pointer was clear.
    void addForm(qsizetype at, Node* form) { forms_.emplace_back(at, form); }
    // Reads the pointer's end for each form from `source`.
    void finish(QByteArrayView source, SourceSpans& skipped);
    // The form the pointer names when the tag at `at` is read; nullptr when it is clear.
    Node* formAt(qsizetype at) const;

  private:
    struct Range {
        qsizetype from, to;
        Node* form;
    };
    std::vector<std::pair<qsizetype, Node*>> forms_;
    std::vector<Range> ranges_;
};

}  // namespace zelkit::lite
