/*
 * Builds markup by appending to one string while a stack records the elements still open. startTag
 * pushes an element unless it is void, endTag names and pops the top one, and text looks at the
 * top to choose between escaping and copying. Calls must therefore nest as the tree does, with one
 * endTag for each startTag that returned true.
 */
#include <zelkit/engines/lite_serializer_p.h>

#include <QSet>

namespace zelkit::lite {

namespace {

bool isVoid(const QString& tag, bool html) {
    static const QSet<QString> kVoid = {"area",  "base",  "basefont", "bgsound", "br",    "col",
                                        "embed", "frame", "hr",       "img",     "input", "keygen",
                                        "link",  "meta",  "param",    "source",  "track", "wbr"};
    return html && kVoid.contains(tag);
}

bool holdsRawText(const QString& tag, bool html, bool scripting) {
    static const QSet<QString> kRaw = {"style",   "script",   "xmp",      "iframe",
                                       "noembed", "noframes", "plaintext"};
    return html && (kRaw.contains(tag) || (scripting && tag == QLatin1String("noscript")));
}

// Double quotes are escaped only in attribute values and angle brackets only in text; the
// ampersand and the no-break space (0xA0) in both. Each character of the input is read once, so
// the ampersand of a written escape is not escaped again.
void escapeInto(QString& out, const QString& text, bool attributeMode) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case 0xA0:
                out += QLatin1String("&nbsp;");
                break;
            case '"':
                if (attributeMode)
                    out += QLatin1String("&quot;");
                else
                    out += c;
                break;
            case '<':
                if (!attributeMode)
                    out += QLatin1String("&lt;");
                else
                    out += c;
                break;
            case '>':
                if (!attributeMode)
                    out += QLatin1String("&gt;");
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

MarkupWriter::MarkupWriter(const QString& contextTag, bool contextHtml, bool scripting)
    : scripting_(scripting) {
    // The context is on the stack though no start tag is written for it, so that top-level text in
    // a "script" stays raw. An endTag call for it would write its end tag.
    if (!contextTag.isEmpty())
        open_.push_back({contextTag, holdsRawText(contextTag, contextHtml, scripting)});
}

bool MarkupWriter::startTag(const QString& tag, bool html, const Attributes& attributes) {
    out_ += '<';
    out_ += tag;
    for (const auto& a : attributes) {
        out_ += ' ';
        out_ += a.first;
        out_ += QLatin1String("=\"");
        escapeInto(out_, a.second, true);
        out_ += '"';
    }
    out_ += '>';
    // Nothing is pushed for a void element, so an endTag call for it would close its parent
    // instead.
    if (isVoid(tag, html)) return false;
    open_.push_back({tag, holdsRawText(tag, html, scripting_)});
    return true;
}

void MarkupWriter::endTag() {
    if (open_.empty()) return;
    out_ += QLatin1String("</");
    out_ += open_.back().tag;
    out_ += '>';
    open_.pop_back();
}

void MarkupWriter::text(const QString& data) {
    if (!open_.empty() && open_.back().rawText)
        out_ += data;
    else
        escapeInto(out_, data, false);
}

void MarkupWriter::comment(const QString& data) {
    out_ += QLatin1String("<!--");
    out_ += data;
    out_ += QLatin1String("-->");
}

void MarkupWriter::doctype(const QString& name) {
    out_ += QLatin1String("<!DOCTYPE ");
    out_ += name;
    out_ += '>';
}

}  // namespace zelkit::lite
