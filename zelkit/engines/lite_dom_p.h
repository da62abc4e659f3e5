#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelkit::lite {

// One node of the lite engine's document tree. Element names of HTML elements are lower case.
// Form controls also carry the state a user or script changes (value, checkedness,
// selectedness), apart from their attributes, as browsers keep it.
struct Node {
    enum Kind { Document, Element, Text, Comment, Doctype };
    Kind kind = Element;
    QString tag;
    bool html = true;  // in the HTML namespace (not SVG or MathML)
    std::vector<std::pair<QString, QString>> attrs;
    QString data;  // text, comment or doctype name
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Where the node's start tag begins in the parsed source (-1: the parser made the node
    // without one), and the form the parser's form element pointer gave a control.
    qsizetype sourceAt = -1;
    Node* parserForm = nullptr;
    int allIndex = -1;  // in the document's All collection, -1 outside it

    bool dirtyValue = false;
    QString value;
    bool dirtyChecked = false;
    bool checkedness = false;
    bool selectedness = false;

    bool is(const char* name) const {
        return kind == Element && html && tag == QLatin1String(name);
    }
    bool hasAttr(const QString& name) const;
    QString attr(const QString& name) const;
    void setAttr(const QString& name, const QString& value);
};

// What a click asks the browser to do.
struct NavigationRequest {
    QString url;
    QByteArray method = "GET";
    QByteArray body;
    QByteArray contentType;
    QString target;  // "" or "_self": this browser; anything else may open a new window
    bool valid = false;
};

// A parsed document with its All collection.
class Dom {
  public:
    // Parses `html` (already decoded) as a document at `url`. With `scripting`, as a browser
    // that runs scripts parses it: what stands in <noscript> is its text, not elements.
    Dom(const QString& html, const QString& url, const QString& charset, bool scripting = true);

    const QString& url() const { return url_; }
    bool scripting() const { return scripting_; }
    const QString& charset() const { return charset_; }
    // Every element in tree order; [0] is the root element.
    const std::vector<Node*>& all() const { return all_; }
    // The document node: the doctype, comments outside the root element, and the root element.
    const Node* document() const { return document_.get(); }
    Node* root() const { return all_.empty() ? nullptr : all_.front(); }
    int indexOf(const Node* n) const;

    // The address relative references are resolved against (<base href> or the page's).
    QString baseUrl() const;
    QString resolve(const QString& reference) const;

    // Read once and kept: the tree's elements and their attributes that these depend on do not
    // change after parsing.
    const std::vector<Node*>& links() const;
    const std::vector<Node*>& forms() const;
    const std::vector<Node*>& formElements(const Node* form) const;
    Node* formOwner(const Node* control) const;
    // The frames and inline frames with an address, as absolute addresses.
    QStringList frameAddresses() const;

    // Clicks an element; returns the navigation it starts, if any.
    NavigationRequest click(Node* e);

  private:
    void index(Node* n);
    NavigationRequest submit(Node* form, Node* submitter);
    void resetForm(Node* form);
    void keepOneCheckedPerRadioGroup(const std::vector<Node*>& controls);

    std::unique_ptr<Node> document_;
    std::vector<Node*> all_;
    QString url_, charset_, baseUrl_;
    bool scripting_;
    QHash<QString, Node*> ids_;  // the first element of each id
    mutable std::optional<std::vector<Node*>> links_, forms_;
    mutable std::optional<std::unordered_map<const Node*, std::vector<Node*>>> elements_;
};

// The HTML serialisation of a node's children (innerHTML), of a document parsed with or
// without `scripting`.
QString serializeChildren(const Node* n, bool scripting = true);
QString textContent(const Node* n);
// The whole document the lite engine makes of a page of UTF-8 bytes, serialised: the doctype,
// comments outside the root element, the root element and everything in it. Serialising the
// document parsed from this markup gives the same markup again.
QByteArray serializeHtml(const QByteArray& utf8Html);

// ASCII letters only change case, as the HTML tokenizer and tagName do.
QString asciiLower(QString s);
QString asciiUpper(QString s);

// Form control members as a script sees them.
QString controlType(const Node* e);
QString controlValue(const Node* e);
// Raises the invalid-argument error where a browser refuses the value (file inputs).
void setControlValue(Node* e, const QString& value);
bool isChecked(const Node* e);
std::vector<Node*> selectOptions(const Node* select);
QString optionText(const Node* option);
QString optionValue(const Node* option);
bool optionSelected(const Node* option);
void setOptionSelected(Node* option, bool selected);
bool isDisabled(const Node* e);

// A form's entries as a browser builds them for a submission: successful controls in tree
// order, the submitter's name and value among them.
struct FormEntry {
    QString name, value;
    bool isFile = false;
};
std::vector<FormEntry> formEntries(const Dom& dom, const Node* form, const Node* submitter);
// application/x-www-form-urlencoded bytes of the entries, in UTF-8 or Windows-1252.
QByteArray urlEncodeEntries(const std::vector<FormEntry>& entries, bool windows1252 = false);
// Text in the form's encoding: UTF-8, or Windows-1252 with &#N; for what it lacks.
QByteArray encodeFormText(const QString& text, bool windows1252);

}  // namespace zelkit::lite
