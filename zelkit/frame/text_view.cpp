/*
 * Keeps a Qt editor and a TextModel in step, translating line ends and offsets between them. Model
 * events pull text, selection and lock state into the editor, and editor signals push text and
 * selection back. Both directions share the syncing flag, which stops one from setting off the
 * other. Key and mouse events are also raised on the model, where a handler can stop a typed
 * character.
 */
#include <zelkit/frame/text_view_p.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/text_model.h>

namespace zelkit {

struct TextView::Private {
    TextModel& model;
    Event<>::Id changeId = 0, selectionId = 0;
    bool syncing = false;
    explicit Private(TextModel& m) : model(m) {}
};

namespace {
// Offsets in the model count CR LF as two characters; the editor counts one.
int toEditorOffset(const QString& text, int offset) {
    int crs = 0;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++crs;
    }
    return offset - crs;
}
// The inverse walk: each editor step passes one character or a whole CR LF, so editor offset 2 in
// "a\r\nb" gives 3. An offset past the end gives the text's length.
int toModelOffset(const QString& text, int editorOffset) {
    int e = 0, i = 0;
    while (i < text.size() && e < editorOffset) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++e;
    }
    return i;
}
}  // namespace

TextView::TextView(TextModel& model, QWidget* parent)
    : QPlainTextEdit(parent), d(std::make_unique<Private>(model)) {
    // Tab goes on to the next control, as from every other one: a keyboard user is never
    // kept in the text box (a tab character comes from the clipboard).
    setTabChangesFocus(true);
    auto pullFromModel = [this] {
        if (d->syncing) return;
        d->syncing = true;
        QString shown = d->model.Text();
        shown.replace("\r\n", "\n");
        // Setting the text resets the editor's cursor and undo history, so it is done only when
        // the text differs.
        if (toPlainText() != shown) setPlainText(shown);
        QTextCursor c = textCursor();
        const QString& t = d->model.Text();
        c.setPosition(toEditorOffset(t, d->model.SelStart()));
        // Keeping the anchor at the first position makes the range between the two a selection.
        c.setPosition(toEditorOffset(t, d->model.SelStart() + d->model.SelLength()),
                      QTextCursor::KeepAnchor);
        setTextCursor(c);
        setReadOnly(d->model.Locked());
        d->syncing = false;
    };
    d->changeId = model.Change.connect(pullFromModel);
    d->selectionId = model.SelectionChanged.connect(pullFromModel);
    pullFromModel();

    auto pushToModel = [this] {
        if (d->syncing) return;
        d->syncing = true;
        QString text = toPlainText();
        text.replace("\n", "\r\n");
        const QTextCursor c = textCursor();
        // The text goes first, because setText moves the caret to the start and the setters below
        // clamp to the model's current text.
        if (text != d->model.Text()) d->model.setText(text);
        const int start = toModelOffset(text, c.selectionStart());
        const int end = toModelOffset(text, c.selectionEnd());
        // The start must be set before the length, since setSelStart empties the selection.
        d->model.setSelStart(start);
        d->model.setSelLength(end - start);
        d->syncing = false;
    };
    connect(this, &QPlainTextEdit::textChanged, this, pushToModel);
    connect(this, &QPlainTextEdit::selectionChanged, this, pushToModel);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, pushToModel);
}

TextView::~TextView() {
    // The connected lambda captures this view, so it must be gone from the model, which lives on.
    d->model.Change.disconnect(d->changeId);
    d->model.SelectionChanged.disconnect(d->selectionId);
}

void TextView::keyPressEvent(QKeyEvent* e) {
    int16_t code = int16_t(e->key() & 0xFFFF), shift = shiftCode(e->modifiers());
    d->model.KeyDown(code, shift);
    // Keys that produce no text, such as the arrows, raise KeyDown but not KeyPress.
    if (!e->text().isEmpty()) {
        int16_t ascii = int16_t(e->text()[0].unicode());
        d->model.KeyPress(ascii);
        if (ascii == 0) return;  // a handler cancelled the key
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextView::keyReleaseEvent(QKeyEvent* e) {
    int16_t code = int16_t(e->key() & 0xFFFF), shift = shiftCode(e->modifiers());
    d->model.KeyUp(code, shift);
    QPlainTextEdit::keyReleaseEvent(e);
}

void TextView::mousePressEvent(QMouseEvent* e) {
    // The editor handles the press first, so a MouseDown handler already finds the new caret in
    // the model.
    QPlainTextEdit::mousePressEvent(e);
    raiseMouse(d->model.MouseDown, e, e->button());
}
void TextView::mouseMoveEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseMoveEvent(e);
    // A move event has no single button that caused it, so the set of buttons held down is passed.
    raiseMouse(d->model.MouseMove, e, e->buttons());
}
void TextView::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    raiseMouse(d->model.MouseUp, e, e->button());
}

}  // namespace zelkit
