#include <zelkit/engines/lite_dom_p.h>

#include <gumbo.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

#include <zelkit/engines/lite_input_value_p.h>
#include <zelkit/engines/lite_serializer_p.h>
#include <zelkit/engines/lite_source_scan_p.h>
#include <zelkit/engines/lite_url_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/codepage_p.h>

namespace zelkit::lite {

bool Node::hasAttr(const QString& name) const {
    for (const auto& a : attrs)
        if (a.first == name) return true;
    return false;
}

QString Node::attr(const QString& name) const {
    for (const auto& a : attrs)
        if (a.first == name) return a.second;
    return {};
}

void Node::setAttr(const QString& name, const QString& v) {
    for (auto& a : attrs) {
        if (a.first == name) {
            a.second = v;
            return;
        }
    }
    attrs.emplace_back(name, v);
}

namespace {

// UTF-8 to text with a leading U+FEFF kept: it is part of a text or a name here, not a mark
// (QString::fromUtf8 drops it).
QString utf8ToText(const char* data, qsizetype length) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, length));
}

QString fromUtf8(const char* s) {
    return s ? utf8ToText(s, qsizetype(qstrlen(s))) : QString();
}

// Parser options: gumbo's error list is never read, and recording an error copies the stack
// of open elements, which makes deeply nested pages cost memory by the square of their depth.
const GumboOptions& gumboOptions() {
    static const GumboOptions options = [] {
        GumboOptions o = kGumboDefaultOptions;
        o.max_errors = 0;
        return o;
    }();
    return options;
}

// Chromium's parser attaches an element that would stand deeper than this to the parent of its
// parent, so no document is deeper; the same cap keeps every walk over the tree within the stack.
constexpr int kMaxTreeDepth = 512;

bool isTagSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name as the tokenizer keeps it: ASCII capitals in small letters, NUL as U+FFFD.
QString tokenName(const char* data, size_t length) {
    QByteArray bytes(data, qsizetype(length));
    bytes.replace('\0', "\xEF\xBF\xBD");
    return asciiLower(utf8ToText(bytes.constData(), bytes.size()));
}

// Characters gumbo's input reader turns into U+FFFD in attribute names and values and in text:
// controls other than white space, and noncharacters.
bool replacedByGumbo(char32_t c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// gumbo's input reader turns the controls among those into U+FFFD too, where the HTML standard
// and Chromium keep them. They reach gumbo as private-use characters of a block of 256 the page
// does not use, which it reads as it would read the controls (ordinary characters, no white
// space), and come back once the tree is made.
class ControlShelter {
  public:
    // `html` with its controls moved to the shelter block, if it has any.
    QString shelter(const QString& html) {
        bool any = false;
        std::vector<bool> used(kBlocks);
        for (qsizetype i = 0; i < html.size(); ++i) {
            const QChar c = html[i];
            if (c.isHighSurrogate() && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
                const char32_t u = QChar::surrogateToUcs4(c, html[++i]);
                if (u >= kFirst) used[(u - kFirst) >> 8] = true;
            } else {
                any = any || isControl(c.unicode());
            }
        }
        if (!any) return html;
        for (size_t b = 0; b < kBlocks && !base_; ++b)
            if (!used[b]) base_ = kFirst + char32_t(b << 8);
        if (!base_) return html;  // the page uses every block: gumbo's replacements stay
        QString out;
        out.reserve(html.size());
        for (const QChar c : html) {
            if (isControl(c.unicode())) {
                out += QChar(QChar::highSurrogate(base_ + c.unicode()));
                out += QChar(QChar::lowSurrogate(base_ + c.unicode()));
            } else {
                out += c;
            }
        }
        return out;
    }

    // Every name, value and text of the tree with its controls back.
    void restore(Node* n) const {
        if (!base_) return;
        n->tag = restored(n->tag);
        n->data = restored(n->data);
        for (auto& [name, value] : n->attrs) {
            name = restored(name);
            value = restored(value);
        }
        for (auto& c : n->children) restore(c.get());
    }

  private:
    static constexpr char32_t kFirst = 0xF0000;  // planes 15 and 16, private use
    static constexpr size_t kBlocks = 0x20000 >> 8;

    static bool isControl(char32_t c) { return c < 0xFDD0 && replacedByGumbo(c); }

    QString restored(const QString& s) const {
        bool any = false;
        for (const QChar c : s) any = any || c.isHighSurrogate();
        if (!any) return s;
        QString out;
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                const char32_t u = QChar::surrogateToUcs4(s[i], s[i + 1]);
                if (u >= base_ && u < base_ + 0x100 && isControl(u - base_)) {
                    out += QChar(char16_t(u - base_));
                    ++i;
                    continue;
                }
            }
            out += s[i];
        }
        return out;
    }

    char32_t base_ = 0;
};

// An attribute name read back from the source, as gumbo gives every other attribute name.
QString attributeTokenName(const char* data, size_t length) {
    const QString token = tokenName(data, length);
    QString name;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const bool pair =
            token[i].isHighSurrogate() && i + 1 < token.size() && token[i + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(token[i], token[i + 1]) : token[i].unicode();
        if (replacedByGumbo(c))
            name += QChar(0xFFFD);
        else
            name += pair ? token.mid(i, 2) : QString(token[i]);
        i += pair ? 1 : 0;
    }
    return name;
}

// The name of an element gumbo does not know, from its start tag as written. The tag name ends
// at tab, line feed, form feed, space, "/" or ">" only (a vertical tab belongs to the name; a
// carriage return is a line feed in the input stream). gumbo's text of the tag may begin with
// an empty end tag "</>" that it skipped.
QString unknownTagName(const GumboStringPiece& original) {
    const char* p = original.data;
    const char* end = p ? p + original.length : p;
    while (end - p >= 3 && p[0] == '<' && p[1] == '/' && p[2] == '>') p += 3;
    if (end - p < 2 || p[0] != '<' || !isAsciiAlpha(p[1])) return {};
    const char* name = ++p;
    while (p < end && !isTagSpace(*p) && *p != '/' && *p != '>') ++p;
    return tokenName(name, size_t(p - name));
}

QString gumboTagName(const GumboElement& el) {
    QString name = el.tag != GUMBO_TAG_UNKNOWN ? fromUtf8(gumbo_normalized_tagname(el.tag))
                                               : unknownTagName(el.original_tag);
    if (el.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const QByteArray utf8 = name.toUtf8();
        const GumboStringPiece piece{utf8.constData(), size_t(utf8.size())};
        if (const char* fixed = gumbo_normalize_svg_tagname(&piece)) name = fromUtf8(fixed);
    }
    return name;
}

// An attribute's qualified name: XLink, XML and XMLNS attributes keep their prefix.
QString gumboAttributeName(const GumboAttribute& a) {
    QString local = fromUtf8(a.name);
    // The names written in the attribute's source span, as the tokenizer reads them: each
    // begins with any character (a "/" or white space before it is no part of it) and ends at
    // white space, "/", ">" or "=".
    const char* p = a.original_name.data;
    const char* end = p ? p + a.original_name.length : p;
    const char* last = nullptr;
    size_t lastLength = 0;
    int names = 0;
    while (p < end) {
        while (p < end && (isTagSpace(*p) || *p == '/')) ++p;
        if (p == end) break;
        const char* name = p++;
        while (p < end && !isTagSpace(*p) && *p != '/' && *p != '>' && *p != '=') ++p;
        last = name;
        lastLength = size_t(p - name);
        ++names;
    }
    // gumbo gives an empty name to one that begins with NUL; and when it records no error for
    // a duplicate attribute it drops (see gumboOptions), it keeps that name in front of the
    // next one, whose span then holds both. The attribute's own name is the last one written.
    if (last && (local.isEmpty() || names > 1)) local = attributeTokenName(last, lastLength);
    switch (a.attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK:
            return QStringLiteral("xlink:") + local;
        case GUMBO_ATTR_NAMESPACE_XML:
            return QStringLiteral("xml:") + local;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            return local == QLatin1String("xmlns") ? local : QStringLiteral("xmlns:") + local;
        default:
            return local;
    }
}

// Where the first "</form" end tag starts in `span` (text and tags gumbo ignored), -1 if none.
// Quoted attribute values of the ignored tags are skipped.
qsizetype formEndTagIn(const GumboStringPiece& span) {
    const char* s = span.data;
    const auto n = qsizetype(span.length);
    auto at = [&](qsizetype i) { return i < n ? s[i] : '\0'; };
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != '<') continue;
        const bool endTag = at(i + 1) == '/';
        const qsizetype nameAt = i + (endTag ? 2 : 1);
        if (!isAsciiAlpha(at(nameAt))) continue;
        if (endTag && n - nameAt >= 4 && qstrnicmp(s + nameAt, "form", 4) == 0 &&
            (nameAt + 4 == n || isTagSpace(at(nameAt + 4)) || at(nameAt + 4) == '/' ||
             at(nameAt + 4) == '>'))
            return i;
        qsizetype j = nameAt;
        bool afterEquals = false;
        while (j < n && s[j] != '>') {
            if (afterEquals && (s[j] == '"' || s[j] == '\'')) {
                const char quote = s[j++];
                while (j < n && s[j] != quote) ++j;
                afterEquals = false;
            } else if (s[j] == '=') {
                afterEquals = true;
            } else if (!isTagSpace(s[j])) {
                afterEquals = false;
            }
            ++j;
        }
        i = j;
    }
    return -1;
}

void gumboTextInto(QString& out, const GumboNode* g) {
    if (g->type == GUMBO_NODE_ELEMENT || g->type == GUMBO_NODE_TEMPLATE) {
        for (unsigned i = 0; i < g->v.element.children.length; ++i)
            gumboTextInto(out, static_cast<const GumboNode*>(g->v.element.children.data[i]));
    } else if (g->type != GUMBO_NODE_COMMENT && g->type != GUMBO_NODE_DOCUMENT) {
        out += fromUtf8(g->v.text.text);
    }
}

// The text characters of body content written as `source`.
QString decodedText(const QByteArray& source) {
    const QByteArray html = "<body>" + source;
    GumboOutput* output =
        gumbo_parse_with_options(&gumboOptions(), html.constData(), size_t(html.size()));
    QString text;
    gumboTextInto(text, output->root);
    gumbo_destroy_output(&gumboOptions(), output);
    return text;
}

std::unique_ptr<Node> textNode(const QString& data, Node* parent) {
    auto t = std::make_unique<Node>();
    t->kind = Node::Text;
    t->data = data;
    t->parent = parent;
    return t;
}

// gumbo inserts the text that is pending when "</form>" closes the current form after the form
// instead of at its end (with any text that follows, in one node). The part written before that
// end tag goes back into the form, where a browser puts it.
void returnTextToForm(std::vector<std::unique_ptr<Node>>& siblings, const GumboNode* g) {
    if (siblings.size() < 2 || siblings.back()->kind != Node::Text) return;
    Node* form = siblings[siblings.size() - 2].get();
    if (!form->is("form")) return;
    const qsizetype endTag = formEndTagIn(g->v.text.original_text);
    if (endTag < 0) return;
    Node* text = siblings.back().get();
    const QString inside = decodedText(QByteArray(g->v.text.original_text.data, endTag));
    if (inside.isEmpty() || !text->data.startsWith(inside)) return;
    if (!form->children.empty() && form->children.back()->kind == Node::Text)
        form->children.back()->data += inside;
    else
        form->children.push_back(textNode(inside, form));
    text->data.remove(0, inside.size());
    if (text->data.isEmpty()) siblings.pop_back();
}

// What one parse learns of the source while its tree is converted: where the tags and texts
// the tree builder took stand, for the form element pointer (see lite_source_scan_p.h).
struct ParseState {
    ParseState(const QByteArray& utf8, bool scriptingOn)
        : source(utf8.constData()), length(utf8.size()), scripting(scriptingOn) {}
    // Parses the source into the library's tree.
    std::unique_ptr<Node> tree();

    const char* source = nullptr;
    qsizetype length = 0;
    bool scripting = true;
    std::vector<qsizetype> renamed;  // where isindex start tags stand, renamed
    int templates = 0;               // the depth inside template contents
    SourceSpans skipped;
    // The source that holds no tags at all (comments, raw text, CDATA), where an isindex tag
    // is only text. (The tags' own spans stay out: gumbo gives the elements it makes of an
    // isindex tag that tag's span.)
    SourceSpans textOnly;
    FormPointer pointer;
    std::vector<Node*> associated;  // form-associated elements outside template contents
    qsizetype furthest = 0;         // the end of the last span seen

    qsizetype offset(const GumboStringPiece& p) const {
        return p.data && p.data >= source && p.data <= source + length ? p.data - source : -1;
    }
    void skip(const GumboStringPiece& p) {
        const qsizetype at = offset(p);
        if (at >= 0 && p.length > 0) skipFromTo(at, at + qsizetype(p.length));
    }
    void skipText(const GumboStringPiece& p) {
        skip(p);
        const qsizetype at = offset(p);
        if (at >= 0 && p.length > 0) textOnly.emplace_back(at, at + qsizetype(p.length));
    }
    void skipFromTo(qsizetype from, qsizetype to) {
        if (to <= from) return;
        skipped.emplace_back(from, to);
        furthest = std::max(furthest, to);
    }
};

// The name isindex tags are given for gumbo (as long as "isindex", so no position moves).
constexpr char kIsindexStandIn[] = "zkisndx";

bool isFormAssociated(const Node* n) {
    static const QSet<QString> kAssociated = {"button", "fieldset", "input",   "object",
                                              "output", "select",   "textarea"};
    return n->html && kAssociated.contains(n->tag);
}

// One node of gumbo's tree without its children.
std::unique_ptr<Node> convertNode(const GumboNode* g, Node* parent, ParseState& parse) {
    auto n = std::make_unique<Node>();
    n->parent = parent;
    switch (g->type) {
        case GUMBO_NODE_DOCUMENT: {
            n->kind = Node::Document;
            const GumboDocument& d = g->v.document;
            if (d.has_doctype) {
                auto dt = std::make_unique<Node>();
                dt->kind = Node::Doctype;
                dt->data = fromUtf8(d.name);
                dt->parent = n.get();
                n->children.push_back(std::move(dt));
            }
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& el = g->v.element;
            n->kind = Node::Element;
            n->html = el.tag_namespace == GUMBO_NAMESPACE_HTML;
            n->tag = gumboTagName(el);
            if (el.tag == GUMBO_TAG_UNKNOWN && n->tag == QLatin1String(kIsindexStandIn) &&
                std::binary_search(parse.renamed.begin(), parse.renamed.end(),
                                   parse.offset(el.original_tag)))
                n->tag = QStringLiteral("isindex");
            for (unsigned i = 0; i < el.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(el.attributes.data[i]);
                // A name read back from the source may repeat one already there; as the
                // tokenizer does, the first of two attributes of the same name is kept.
                const QString name = gumboAttributeName(*a);
                if (!n->hasAttr(name)) n->attrs.emplace_back(name, fromUtf8(a->value));
            }
            if (el.original_tag.length > 0) {
                n->sourceAt = parse.offset(el.original_tag);
                parse.skip(el.original_tag);
            }
            if (parse.templates == 0 && n->sourceAt >= 0) {
                if (n->is("form")) parse.pointer.addForm(n->sourceAt, n.get());
                if (isFormAssociated(n.get())) parse.associated.push_back(n.get());
            }
            break;
        }
        case GUMBO_NODE_COMMENT:
            n->kind = Node::Comment;
            n->data = fromUtf8(g->v.text.text);
            parse.skipText(g->v.text.original_text);
            break;
        default:  // text, white space, CDATA
            n->kind = Node::Text;
            n->data = fromUtf8(g->v.text.text);
            if (g->type == GUMBO_NODE_CDATA) parse.skipText(g->v.text.original_text);
            break;
    }
    return n;
}

// Elements whose text is raw text or escapable raw text: an end tag in it is text.
bool holdsRawText(const GumboNode* g) {
    switch (g->v.element.tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_PLAINTEXT:
            return g->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
        default:
            return false;
    }
}

const GumboVector* gumboChildren(const GumboNode* g) {
    if (g->type == GUMBO_NODE_DOCUMENT) return &g->v.document.children;
    if (g->type == GUMBO_NODE_ELEMENT || g->type == GUMBO_NODE_TEMPLATE)
        return &g->v.element.children;
    return nullptr;
}

const GumboNode* gumboChild(const GumboVector* v, unsigned i) {
    return static_cast<const GumboNode*>(v->data[i]);
}

// Appends every node below `g` to `into`, in document order and side by side: what stands
// deeper than the tree may go. Walked with a list of its own, not the call stack.
void flattenInto(Node* into, const GumboNode* g, ParseState& parse) {
    std::vector<std::pair<const GumboNode*, unsigned>> pending{{g, 0}};
    while (!pending.empty()) {
        auto& [node, next] = pending.back();
        const GumboVector* children = gumboChildren(node);
        if (!children || next >= children->length) {
            pending.pop_back();
            continue;
        }
        const GumboNode* c = gumboChild(children, next++);
        into->children.push_back(convertNode(c, into, parse));
        pending.emplace_back(c, 0);
    }
}

// Whether the parser, reading a noscript's content as markup, left a formatting element of it
// without its end tag: the parser then opens it again after the noscript, so the rest of the
// tree is not the one a browser that reads the content as text builds. Such a noscript keeps the
// parser's tree, as the README says of the cases raw text cannot be taken from.
// gumbo gives an element closed by another's end tag that end tag as its own.
bool closedByOwnEndTag(const GumboElement& el) {
    const GumboStringPiece& end = el.original_end_tag;
    const char* name = gumbo_normalized_tagname(el.tag);
    const size_t n = std::strlen(name);
    return end.data && end.length >= n + 2 && end.data[0] == '<' && end.data[1] == '/' &&
           qstrnicmp(end.data + 2, name, uint(n)) == 0 &&
           (end.length == n + 2 || !std::isalnum(static_cast<unsigned char>(end.data[n + 2])));
}

bool leavesFormattingOpen(const GumboNode* noscript) {
    std::vector<const GumboNode*> pending{noscript};
    while (!pending.empty()) {
        const GumboNode* n = pending.back();
        pending.pop_back();
        const GumboVector* children = gumboChildren(n);
        if (!children) continue;
        for (unsigned i = 0; i < children->length; ++i) {
            const GumboNode* c = gumboChild(children, i);
            if (c->type != GUMBO_NODE_ELEMENT) continue;
            switch (c->v.element.tag) {
                case GUMBO_TAG_A:
                case GUMBO_TAG_B:
                case GUMBO_TAG_BIG:
                case GUMBO_TAG_CODE:
                case GUMBO_TAG_EM:
                case GUMBO_TAG_FONT:
                case GUMBO_TAG_I:
                case GUMBO_TAG_NOBR:
                case GUMBO_TAG_S:
                case GUMBO_TAG_SMALL:
                case GUMBO_TAG_STRIKE:
                case GUMBO_TAG_STRONG:
                case GUMBO_TAG_TT:
                case GUMBO_TAG_U:
                    if (!closedByOwnEndTag(c->v.element)) return true;
                    break;
                default:
                    break;
            }
            pending.push_back(c);
        }
    }
    return false;
}

// What stands between a noscript element's start and end tags in the source, as the raw text
// a browser that runs scripts reads there; none when a tag is missing from the source.
std::optional<QString> noscriptSource(const GumboNode* g) {
    const GumboElement& el = g->v.element;
    if (el.tag != GUMBO_TAG_NOSCRIPT || el.tag_namespace != GUMBO_NAMESPACE_HTML ||
        !el.original_tag.data || !el.original_end_tag.data || el.original_tag.length == 0 ||
        el.original_end_tag.length == 0)
        return std::nullopt;
    const char* from = el.original_tag.data + el.original_tag.length;
    const char* to = el.original_end_tag.data;
    // gumbo records the end tag that closed the element, which may be another's; and a
    // browser's raw text ends at the first "</noscript", which gumbo may have read as text.
    if (to < from || el.original_end_tag.length < 10 || qstrnicmp(to, "</noscript", 10) != 0)
        return std::nullopt;
    QByteArray raw(from, qsizetype(to - from));
    if (raw.toLower().contains("</noscript")) return std::nullopt;
    if (leavesFormattingOpen(g)) return std::nullopt;
    raw.replace("\r\n", "\n");
    raw.replace('\r', '\n');
    raw.replace('\0', "\xEF\xBF\xBD");
    return utf8ToText(raw.constData(), raw.size());
}

std::unique_ptr<Node> convert(const GumboNode* g, Node* parent, ParseState& parse, int depth = 0) {
    auto n = convertNode(g, parent, parse);
    const GumboVector* children = gumboChildren(g);
    if (!children) return n;
    const bool element = g->type == GUMBO_NODE_ELEMENT || g->type == GUMBO_NODE_TEMPLATE;
    const GumboElement* el = element ? &g->v.element : nullptr;
    if (parse.scripting && g->type == GUMBO_NODE_ELEMENT) {
        if (const auto raw = noscriptSource(g)) {
            if (!raw->isEmpty()) n->children.push_back(textNode(*raw, n.get()));
            parse.skipFromTo(n->sourceAt, parse.offset(el->original_end_tag));
            return n;
        }
    }
    // The end tags in a template's content or a select list do not reach the form element
    // pointer; those in raw text are text.
    const bool isTemplate = n->is("template");
    const bool isSelect = n->is("select");
    const bool raw = element && holdsRawText(g);
    if (isTemplate) ++parse.templates;
    for (unsigned i = 0; i < children->length; ++i) {
        const GumboNode* c = gumboChild(children, i);
        if (raw && c->type != GUMBO_NODE_ELEMENT && c->type != GUMBO_NODE_TEMPLATE)
            parse.skipText(c->v.text.original_text);
        if (depth + 1 >= kMaxTreeDepth) {
            n->children.push_back(convertNode(c, n.get(), parse));
            flattenInto(n.get(), c, parse);
            continue;
        }
        n->children.push_back(convert(c, n.get(), parse, depth + 1));
        if (n->kind == Node::Element &&
            (c->type == GUMBO_NODE_TEXT || c->type == GUMBO_NODE_WHITESPACE))
            returnTextToForm(n->children, c);
    }
    if (isTemplate) {
        --parse.templates;
        const qsizetype end = parse.offset(el->original_end_tag);
        parse.skipFromTo(n->sourceAt,
                         end < 0 ? parse.length : end + qsizetype(el->original_end_tag.length));
    }
    if (isSelect && n->sourceAt >= 0) {
        const qsizetype end = parse.offset(el->original_end_tag);
        parse.skipFromTo(n->sourceAt, el->original_end_tag.length > 0 ? end : parse.furthest);
    }
    return n;
}

std::unique_ptr<Node> ParseState::tree() {
    GumboOutput* output = gumbo_parse_with_options(&gumboOptions(), source, size_t(length));
    auto document = convert(output->document, nullptr, *this);
    gumbo_destroy_output(&gumboOptions(), output);
    return document;
}

void serializeInto(MarkupWriter& w, const Node* n) {
    switch (n->kind) {
        case Node::Element:
            if (!w.startTag(n->tag, n->html, n->attrs)) return;
            for (const auto& c : n->children) serializeInto(w, c.get());
            w.endTag();
            break;
        case Node::Text:
            w.text(n->data);
            break;
        case Node::Comment:
            w.comment(n->data);
            break;
        case Node::Doctype:
            w.doctype(n->data);
            break;
        case Node::Document:
            for (const auto& c : n->children) serializeInto(w, c.get());
            break;
    }
}

void textInto(QString& out, const Node* n) {
    for (const auto& c : n->children) {
        if (c->kind == Node::Text)
            out += c->data;
        else if (c->kind == Node::Element)
            textInto(out, c.get());
    }
}

bool isAsciiSpace(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

QString stripAndCollapse(const QString& s) {
    QString out;
    bool pendingSpace = false;
    for (const QChar c : s) {
        if (isAsciiSpace(c)) {
            pendingSpace = !out.isEmpty();
        } else {
            if (pendingSpace) out += ' ';
            pendingSpace = false;
            out += c;
        }
    }
    return out;
}

QString inputType(const Node* e) {
    static const QSet<QString> kTypes = {
        "hidden",         "text",  "search", "tel",      "url",   "email",
        "password",       "date",  "month",  "week",     "time",  "number",
        "datetime-local", "range", "color",  "checkbox", "radio", "file",
        "submit",         "image", "reset",  "button"};
    const QString t = e->attr("type").trimmed().toLower();
    return kTypes.contains(t) ? t : QStringLiteral("text");
}

bool isCheckable(const Node* e) {
    if (!e->is("input")) return false;
    const QString t = inputType(e);
    return t == "checkbox" || t == "radio";
}

bool isSubmitButton(const Node* e) {
    if (e->is("input")) {
        const QString t = inputType(e);
        return t == "submit" || t == "image";
    }
    return e->is("button") && controlType(e) == "submit";
}

bool isButtonLike(const Node* e) {
    if (e->is("button")) return true;
    if (!e->is("input")) return false;
    const QString t = inputType(e);
    return t == "submit" || t == "reset" || t == "button" || t == "image";
}

Node* ancestor(const Node* n, const char* tag) {
    for (Node* p = n->parent; p; p = p->parent)
        if (p->is(tag)) return p;
    return nullptr;
}

QString normalizeNewlines(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\r') {
            out += QLatin1String("\r\n");
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray multipartName(const QString& s, bool latin) {
    QByteArray b = encodeFormText(s, latin);
    b.replace("\"", "%22");
    b.replace("\r", "%0D");
    b.replace("\n", "%0A");
    return b;
}

// Selected options of a select-one list: at most one, the first enabled option when none is.
void normalizeSelection(Node* select) {
    if (select->hasAttr("multiple")) return;
    auto options = selectOptions(select);
    Node* last = nullptr;
    for (Node* o : options)
        if (o->selectedness) last = o;
    for (Node* o : options) o->selectedness = (o == last);
    const bool listBox = select->attr("size").toInt() > 1;
    if (!last && !listBox) {
        for (Node* o : options) {
            if (!isDisabled(o)) {
                o->selectedness = true;
                break;
            }
        }
    }
}

}  // namespace

Dom::Dom(const QString& html, const QString& url, const QString& charset, bool scripting)
    : url_(url), charset_(charset), scripting_(scripting) {
    ControlShelter controls;
    QByteArray utf8 = controls.shelter(html).toUtf8();
    auto parse = std::make_unique<ParseState>(utf8, scripting);
    document_ = parse->tree();
    // gumbo still reads <isindex> as the form it once stood for (and drops it inside a form);
    // it is an ordinary element now. Its tags, renamed in place to a name gumbo does not know,
    // parse as one, and the elements made of them get their name back.
    const TagPositions isindex = tagsIn(utf8, parse->textOnly, "isindex");
    if (!isindex.starts.empty() || !isindex.ends.empty()) {
        for (qsizetype at : isindex.starts) utf8.replace(at + 1, 7, kIsindexStandIn);
        for (qsizetype at : isindex.ends) utf8.replace(at + 2, 7, kIsindexStandIn);
        parse = std::make_unique<ParseState>(utf8, scripting);
        parse->renamed = isindex.starts;
        document_ = parse->tree();
    }
    parse->pointer.finish(utf8, parse->skipped);
    for (Node* e : parse->associated)
        if (!e->hasAttr("form")) e->parserForm = parse->pointer.formAt(e->sourceAt);
    controls.restore(document_.get());
    index(document_.get());
    for (Node* e : all_) {
        if (!e->attr("id").isEmpty() && !ids_.contains(e->attr("id")))
            ids_.insert(e->attr("id"), e);
        if (e->is("input")) e->checkedness = e->hasAttr("checked");
        if (e->is("option")) e->selectedness = e->hasAttr("selected");
        if (e->is("base") && e->hasAttr("href") && baseUrl_.isNull())
            baseUrl_ = resolveUrl(e->attr("href"), url_);
    }
    if (baseUrl_.isNull()) baseUrl_ = url_;
    for (Node* e : all_)
        if (e->is("select")) normalizeSelection(e);
    std::vector<Node*> inserted(parse->associated);
    std::stable_sort(inserted.begin(), inserted.end(),
                     [](const Node* a, const Node* b) { return a->sourceAt < b->sourceAt; });
    keepOneCheckedPerRadioGroup(inserted);
}

// A radio button that becomes checked unchecks the others of its group (same form owner, same
// non-empty name): of `controls`, in the order they became so, the last checked one stays. The
// parser inserts them in the order of their tags; a reset goes through the form in tree order.
void Dom::keepOneCheckedPerRadioGroup(const std::vector<Node*>& controls) {
    QHash<QPair<const Node*, QString>, Node*> checked;
    for (Node* e : controls) {
        if (e->allIndex < 0 || !e->is("input") || inputType(e) != "radio" || !e->checkedness)
            continue;
        const QString name = e->attr("name");
        if (name.isEmpty()) continue;
        Node*& previous = checked[qMakePair(formOwner(e), name)];
        if (previous) previous->checkedness = false;
        previous = e;
    }
}

void Dom::index(Node* n) {
    if (n->kind == Node::Element) {
        n->allIndex = int(all_.size());
        all_.push_back(n);
    }
    // A template's content is a document fragment of its own, outside All, forms and links.
    if (n->is("template")) return;
    for (auto& c : n->children) index(c.get());
}

int Dom::indexOf(const Node* n) const {
    return n ? n->allIndex : -1;
}

QString Dom::baseUrl() const {
    return baseUrl_;
}

QString Dom::resolve(const QString& reference) const {
    // An address that cannot be read stays as written, as a link's href does in a browser.
    const QString u = resolveUrl(reference, baseUrl_, charset_ == QLatin1String("windows-1252"));
    return u.isNull() ? reference : u;
}

const std::vector<Node*>& Dom::links() const {
    if (!links_) {
        links_.emplace();
        for (Node* e : all_)
            if ((e->is("a") || e->is("area")) && e->hasAttr("href")) links_->push_back(e);
    }
    return *links_;
}

const std::vector<Node*>& Dom::forms() const {
    if (!forms_) {
        forms_.emplace();
        for (Node* e : all_)
            if (e->is("form")) forms_->push_back(e);
    }
    return *forms_;
}

Node* Dom::formOwner(const Node* control) const {
    if (control->hasAttr("form")) {
        Node* e = ids_.value(control->attr("form"));
        return e && e->is("form") ? e : nullptr;
    }
    if (control->parserForm) return control->parserForm;
    return ancestor(control, "form");
}

const std::vector<Node*>& Dom::formElements(const Node* form) const {
    static const std::vector<Node*> kNone;
    if (!elements_) {
        static const QSet<QString> kListed = {"button", "fieldset", "input",   "object",
                                              "output", "select",   "textarea"};
        elements_.emplace();
        for (Node* e : all_) {
            if (!e->html || !kListed.contains(e->tag)) continue;
            if (e->is("input") && inputType(e) == "image") continue;
            if (const Node* owner = formOwner(e)) (*elements_)[owner].push_back(e);
        }
    }
    const auto it = elements_->find(form);
    return it == elements_->end() ? kNone : it->second;
}

QStringList Dom::frameAddresses() const {
    QStringList out;
    for (Node* e : all_) {
        if ((e->is("frame") || e->is("iframe")) && !e->attr("src").trimmed().isEmpty()) {
            const QString u = resolve(e->attr("src"));
            if (u.startsWith("http://") || u.startsWith("https://")) out << u;
        }
    }
    return out;
}

NavigationRequest Dom::click(Node* e) {
    NavigationRequest none;
    if (isDisabled(e) && (isButtonLike(e) || e->is("input"))) return none;
    if (isCheckable(e)) {
        if (inputType(e) == "checkbox") {
            e->checkedness = !e->checkedness;
        } else {
            e->checkedness = true;
            const QString name = e->attr("name");
            const Node* owner = formOwner(e);
            if (!name.isEmpty()) {
                for (Node* o : all_) {
                    if (o != e && o->is("input") && inputType(o) == "radio" &&
                        o->attr("name") == name && formOwner(o) == owner)
                        o->checkedness = false;
                }
            }
        }
        e->dirtyChecked = true;
        return none;
    }
    if (isSubmitButton(e)) {
        if (Node* form = formOwner(e)) return submit(form, e);
        return none;
    }
    if ((e->is("input") && inputType(e) == "reset") ||
        (e->is("button") && controlType(e) == "reset")) {
        if (Node* form = formOwner(e)) resetForm(form);
        return none;
    }
    if ((e->is("a") || e->is("area")) && e->hasAttr("href")) {
        const QString href = resolve(e->attr("href"));
        if (href.startsWith("javascript:", Qt::CaseInsensitive)) return none;
        NavigationRequest r;
        r.url = href;
        r.target = e->attr("target");
        r.valid = true;
        return r;
    }
    return none;
}

NavigationRequest Dom::submit(Node* form, Node* submitter) {
    NavigationRequest r;
    auto pick = [&](const char* formAttr, const char* submitterAttr) {
        if (submitter && submitter->hasAttr(submitterAttr)) return submitter->attr(submitterAttr);
        return form->attr(formAttr);
    };
    QString action = pick("action", "formaction").trimmed();
    const QString actionUrl = action.isEmpty() ? url_ : resolve(action);
    if (actionUrl.startsWith("javascript:", Qt::CaseInsensitive)) return r;
    const QString method = pick("method", "formmethod").trimmed().toLower();
    if (method == "dialog") return r;
    const QString enctype = pick("enctype", "formenctype").trimmed().toLower();
    r.target = pick("target", "formtarget");
    const auto entries = formEntries(*this, form, submitter);
    // Forms are sent in their page's encoding, as browsers send them.
    const bool latin = charset_ == QLatin1String("windows-1252");
    if (method != "post") {
        // The entries replace the action's query; its fragment stays. In a serialised address
        // the first "?" and "#" are the delimiters (both are encoded anywhere else).
        const qsizetype hash = actionUrl.indexOf('#');
        const QString fragment = hash < 0 ? QString() : actionUrl.mid(hash);
        QString s = actionUrl.left(hash < 0 ? actionUrl.size() : hash);
        const qsizetype question = s.indexOf('?');
        if (question >= 0) s.truncate(question);
        r.url = s + '?' + QString::fromLatin1(urlEncodeEntries(entries, latin)) + fragment;
    } else {
        r.url = actionUrl;
        r.method = "POST";
        if (enctype == "multipart/form-data") {
            const QByteArray boundary =
                "----ZelkitFormBoundary" +
                QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            QByteArray body;
            for (const FormEntry& en : entries) {
                body += "--" + boundary + "\r\n";
                body +=
                    "Content-Disposition: form-data; name=\"" + multipartName(en.name, latin) + '"';
                if (en.isFile) {
                    body += "; filename=\"" + multipartName(en.value, latin) +
                            "\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n";
                } else {
                    body +=
                        "\r\n\r\n" + encodeFormText(normalizeNewlines(en.value), latin) + "\r\n";
                }
            }
            body += "--" + boundary + "--\r\n";
            r.body = body;
            r.contentType = "multipart/form-data; boundary=" + boundary;
        } else if (enctype == "text/plain") {
            QByteArray body;
            for (const FormEntry& en : entries)
                body += encodeFormText(normalizeNewlines(en.name), latin) + '=' +
                        encodeFormText(normalizeNewlines(en.value), latin) + "\r\n";
            r.body = body;
            r.contentType = "text/plain";
        } else {
            r.body = urlEncodeEntries(entries, latin);
            r.contentType = "application/x-www-form-urlencoded";
        }
    }
    r.valid = true;
    return r;
}

void Dom::resetForm(Node* form) {
    for (Node* e : formElements(form)) {
        e->dirtyValue = false;
        e->value.clear();
        if (e->is("input")) {
            e->dirtyChecked = false;
            e->checkedness = e->hasAttr("checked");
        }
        if (e->is("select")) {
            for (Node* o : selectOptions(e)) o->selectedness = o->hasAttr("selected");
            normalizeSelection(e);
        }
    }
    keepOneCheckedPerRadioGroup(formElements(form));
}

QString serializeChildren(const Node* n, bool scripting) {
    if (!n) return {};
    MarkupWriter w(n->kind == Node::Element ? n->tag : QString(), n->html, scripting);
    for (const auto& c : n->children) serializeInto(w, c.get());
    return w.markup();
}

QByteArray serializeHtml(const QByteArray& utf8Html) {
    const Dom dom(QString::fromUtf8(utf8Html), QStringLiteral("about:blank"),
                  QStringLiteral("utf-8"));
    return serializeChildren(dom.document()).toUtf8();
}

QString asciiLower(QString s) {
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
}

QString asciiUpper(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return s;
}

QString textContent(const Node* n) {
    QString out;
    if (n) textInto(out, n);
    return out;
}

QString controlType(const Node* e) {
    if (e->is("input")) return inputType(e);
    if (e->is("button")) {
        const QString t = e->attr("type").trimmed().toLower();
        return (t == "reset" || t == "button") ? t : QStringLiteral("submit");
    }
    if (e->is("select"))
        return e->hasAttr("multiple") ? QStringLiteral("select-multiple")
                                      : QStringLiteral("select-one");
    if (e->is("textarea")) return QStringLiteral("textarea");
    if (e->is("fieldset")) return QStringLiteral("fieldset");
    if (e->is("output")) return QStringLiteral("output");
    return e->attr("type");
}

QString controlValue(const Node* e) {
    if (e->is("input")) {
        const QString t = inputType(e);
        if (t == "checkbox" || t == "radio")
            return e->hasAttr("value") ? e->attr("value") : QStringLiteral("on");
        if (t == "file") return e->dirtyValue ? e->value : QString();
        if (t == "hidden" || t == "submit" || t == "image" || t == "reset" || t == "button")
            return e->attr("value");
        return e->dirtyValue ? e->value : sanitizedInputValue(e, t, e->attr("value"));
    }
    if (e->is("textarea")) return e->dirtyValue ? e->value : textContent(e);
    if (e->is("select")) {
        for (const Node* o : selectOptions(e))
            if (o->selectedness) return optionValue(o);
        return {};
    }
    if (e->is("option")) return optionValue(e);
    if (e->is("button") || e->is("param") || e->is("data")) return e->attr("value");
    if (e->is("output")) return textContent(e);
    return {};
}

void setControlValue(Node* e, const QString& v) {
    if (e->is("input")) {
        const QString t = inputType(e);
        if (t == "file") {
            if (!v.isEmpty())
                throw Error(ErrorCode::InvalidArgument, "a file field's value can only be cleared");
            e->dirtyValue = false;
            return;
        }
        if (t == "checkbox" || t == "radio" || t == "hidden" || t == "submit" || t == "image" ||
            t == "reset" || t == "button") {
            e->setAttr("value", v);
            return;
        }
        e->value = sanitizedInputValue(e, t, v);
        e->dirtyValue = true;
        return;
    }
    if (e->is("textarea")) {
        e->value = v;
        e->dirtyValue = true;
        return;
    }
    if (e->is("select")) {
        bool found = false;
        for (Node* o : selectOptions(e)) {
            o->selectedness = !found && optionValue(o) == v;
            if (o->selectedness) found = true;
        }
        return;
    }
    if (e->is("option") || e->is("button") || e->is("param") || e->is("data")) {
        e->setAttr("value", v);
        return;
    }
    if (e->is("output")) {
        e->children.clear();
        auto t = std::make_unique<Node>();
        t->kind = Node::Text;
        t->data = v;
        t->parent = e;
        e->children.push_back(std::move(t));
    }
}

bool isChecked(const Node* e) {
    return isCheckable(e) && e->checkedness;
}

std::vector<Node*> selectOptions(const Node* select) {
    std::vector<Node*> out;
    for (const auto& c : select->children) {
        if (c->is("option")) {
            out.push_back(c.get());
        } else if (c->is("optgroup")) {
            for (const auto& g : c->children)
                if (g->is("option")) out.push_back(g.get());
        }
    }
    return out;
}

QString optionText(const Node* option) {
    QString raw;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        for (const auto& c : n->children) {
            if (c->kind == Node::Text)
                raw += c->data;
            else if (c->kind == Node::Element && !c->is("script"))
                walk(c.get());
        }
    };
    walk(option);
    return stripAndCollapse(raw);
}

QString optionValue(const Node* option) {
    return option->hasAttr("value") ? option->attr("value") : optionText(option);
}

bool optionSelected(const Node* option) {
    return option->selectedness;
}

void setOptionSelected(Node* option, bool selected) {
    Node* select = option->parent;
    if (select && select->is("optgroup")) select = select->parent;
    if (selected && select && select->is("select") && !select->hasAttr("multiple")) {
        for (Node* o : selectOptions(select)) o->selectedness = false;
    }
    option->selectedness = selected;
    if (select && select->is("select")) normalizeSelection(select);
}

bool isDisabled(const Node* e) {
    if (e->hasAttr("disabled")) return true;
    if (e->is("option")) {
        const Node* p = e->parent;
        return p && p->is("optgroup") && p->hasAttr("disabled");
    }
    for (const Node* p = e->parent; p; p = p->parent) {
        if (p->is("fieldset") && p->hasAttr("disabled")) {
            // Controls inside the fieldset's first legend stay enabled.
            for (const auto& c : p->children) {
                if (c->is("legend")) {
                    for (const Node* q = e->parent; q; q = q->parent)
                        if (q == c.get()) return false;
                    break;
                }
            }
            return true;
        }
    }
    return false;
}

std::vector<FormEntry> formEntries(const Dom& dom, const Node* form, const Node* submitter) {
    std::vector<FormEntry> out;
    for (const Node* e : dom.all()) {
        if (!e->html) continue;
        const bool control =
            e->is("input") || e->is("button") || e->is("select") || e->is("textarea");
        if (!control || dom.formOwner(e) != form) continue;
        if (ancestor(e, "datalist") || isDisabled(e)) continue;
        if (isButtonLike(e) && e != submitter) continue;
        if (isCheckable(e) && !e->checkedness) continue;
        const QString name = e->attr("name");
        if (e->is("input") && inputType(e) == "image") {
            const QString prefix = name.isEmpty() ? QString() : name + '.';
            out.push_back({prefix + "x", "0"});
            out.push_back({prefix + "y", "0"});
            continue;
        }
        if (name.isEmpty()) continue;
        if (e->is("select")) {
            for (const Node* o : selectOptions(e))
                if (o->selectedness && !isDisabled(o)) out.push_back({name, optionValue(o)});
            continue;
        }
        if (e->is("input") && inputType(e) == "file") {
            out.push_back({name, controlValue(e), true});
            continue;
        }
        if (e->is("textarea")) {
            out.push_back({name, normalizeNewlines(controlValue(e))});
            continue;
        }
        out.push_back({name, controlValue(e)});
    }
    return out;
}

QByteArray encodeFormText(const QString& text, bool windows1252) {
    if (!windows1252) return text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (platform::throughWindows1252(c) == c) {
            out += platform::toWindows1252(QString(c));
            continue;
        }
        // A character the page's code page lacks goes as a numeric character reference.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        out += "&#" + QByteArray::number(uint(code)) + ';';
    }
    return out;
}

QByteArray urlEncodeEntries(const std::vector<FormEntry>& entries, bool windows1252) {
    auto encode = [windows1252](const QString& s) {
        QByteArray out;
        for (const char c : encodeFormText(normalizeNewlines(s), windows1252)) {
            const auto u = static_cast<unsigned char>(c);
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                u == '*' || u == '-' || u == '.' || u == '_') {
                out += c;
            } else if (u == ' ') {
                out += '+';
            } else {
                out += '%';
                out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
            }
        }
        return out;
    };
    QByteArray out;
    for (const FormEntry& e : entries) {
        if (!out.isEmpty()) out += '&';
        out += encode(e.name) + '=' + encode(e.value);
    }
    return out;
}

}  // namespace zelkit::lite
