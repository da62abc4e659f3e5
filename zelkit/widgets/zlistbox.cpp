#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zlistboxwidget.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <functional>

#include <zelkit/files/file_attributes_p.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model_adapter_p.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zListbox)

namespace {

QString applicationFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

class CheckListView : public QListView {
  public:
    explicit CheckListView(ListModel& m, QWidget* parent)
        : QListView(parent), m_(m), adapter_(m, true) {
        setModel(&adapter_);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setMouseTracking(true);
        setUniformItemSizes(true);
        adapter_.CurrentChanged.connect([this] {
            const int i = m_.ListIndex();
            if (i >= 0 && i < adapter_.rowCount()) setCurrentIndex(adapter_.index(i));
        });
    }

  protected:
    // Handlers run inside Qt's event dispatch, where an exception must not pass.
    template <class F>
    void guarded(F f) {
        try {
            f();
        } catch (const Error&) {
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        QListView::mousePressEvent(e);
        guarded([&] { raiseMouse(m_.MouseDown, e, e->button()); });
    }
    // A key that moves to another item makes it current; Space, which toggles the current
    // item's check as a click on it does, makes it current again so Click reports the check.
    void keyPressEvent(QKeyEvent* e) override {
        QListView::keyPressEvent(e);
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return;
        if (current.row() != m_.ListIndex() || e->key() == Qt::Key_Space)
            guarded([&] { m_.setListIndex(current.row()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QListView::mouseMoveEvent(e);
        guarded([&] { raiseMouse(m_.MouseMove, e, e->buttons()); });
    }
    // The check box toggles on release, so the item becomes current after it
    // and Click reports the new check.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListView::mouseReleaseEvent(e);
        guarded([&] { raiseMouse(m_.MouseUp, e, e->button()); });
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid() && e->button() == Qt::LeftButton) {
            guarded([&] { m_.setListIndex(at.row()); });
        }
    }

  private:
    ListModel& m_;
    ListModelAdapter adapter_;
};

}  // namespace

struct zListbox::Private {
    zListbox& q;
    ListModel List1;
    uint32_t backColor = colour::kWindow;
    uint32_t foreColor = colour::kWindowText;
    QFont font = ambientFont();
    QString toolTipText;
    QPointer<QWidget> surface;
    QPointer<QWidget> list;

    explicit Private(zListbox& owner) : q(owner) {}

    void applyLook() {
        if (!list) return;
        QPalette p = list->palette();
        p.setColor(QPalette::Base, platformColour(backColor));
        p.setColor(QPalette::Text, platformColour(foreColor));
        list->setPalette(p);
        list->setFont(font);
        list->setEnabled(q.Enabled());
    }
};

zListbox::zListbox()
    : VisualControl("zListbox", QSize(2400, 1800)), d(std::make_unique<Private>(*this)) {
    d->List1.Click.connect([this] {
        bool selected = IsCurrentItemSelected();
        Click(selected);
    });
    d->List1.MouseDown.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseDown(b, s, x, y); });
    d->List1.MouseMove.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove(b, s, x, y); });
    d->List1.MouseUp.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseUp(b, s, x, y); });
}

zListbox::~zListbox() {
    deleteWidget();  // the list shows d's items
}

uint32_t zListbox::BackColor() const {
    return d->backColor;
}

uint32_t zListbox::ForeColor() const {
    return d->foreColor;
}

QFont zListbox::Font() const {
    return d->font;
}

bool zListbox::FontBold() const {
    return d->font.bold();
}

bool zListbox::FontItalic() const {
    return d->font.italic();
}

QString zListbox::FontName() const {
    return d->font.family();
}

float zListbox::FontSize() const {
    return float(d->font.pointSizeF());
}

QString zListbox::ToolTipText() const {
    return d->toolTipText;
}

int zListbox::ListCount() const {
    return d->List1.ListCount();
}

QString zListbox::List(int Index) const {
    return d->List1.List(Index);
}

QString zListbox::Text() const {
    return d->List1.Text();
}

int zListbox::ListIndex() const {
    return d->List1.ListIndex();
}

bool zListbox::Selected(int index) const {
    return d->List1.Selected(index);
}

void zListbox::setBackColor(uint32_t v) {
    d->backColor = v;
    d->applyLook();
    propertyChanged("BackColor");
}

void zListbox::setForeColor(uint32_t v) {
    d->foreColor = v;
    d->applyLook();
    propertyChanged("ForeColor");
}

void zListbox::setFont(const QFont& v) {
    d->font = v;
    d->applyLook();
    propertyChanged("Font");
}

void zListbox::setFontBold(bool v) {
    d->font.setBold(v);
    d->applyLook();
    propertyChanged("FontBold");
}

void zListbox::setFontItalic(bool v) {
    d->font.setItalic(v);
    d->applyLook();
    propertyChanged("FontItalic");
}

void zListbox::setFontName(const QString& v) {
    d->font.setFamily(v);
    d->applyLook();
    propertyChanged("FontName");
}

void zListbox::setFontSize(float v) {
    if (!(v > 0)) throw Error(ErrorCode::InvalidPropertyValue, "font size must be positive");
    d->font.setPointSizeF(v);
    d->applyLook();
    propertyChanged("FontSize");
}

void zListbox::setToolTipText(const QString& v) {
    storeAndAnnounce(d->toolTipText, v, "ToolTipText");
}

void zListbox::setList(int Index, const QString& v) {
    d->List1.setList(Index, v);
    propertyChanged("List");
}

void zListbox::setText(const QString& v) {
    int match = d->List1.items().indexOf(v);
    if (match < 0) {
        for (int i = 0; i < d->List1.ListCount() && match < 0; ++i) {
            if (d->List1.List(i).compare(v, Qt::CaseInsensitive) == 0) match = i;
        }
    }
    if (match >= 0) d->List1.setListIndex(match);
    propertyChanged("Text");
}

void zListbox::setListIndex(int index) {
    d->List1.setListIndex(index);
}

void zListbox::setSelected(int index, bool checked) {
    d->List1.setSelected(index, checked);
}

void zListbox::AddItem(const QString& item, std::optional<int> index) {
    d->List1.AddItem(item, index);
}

void zListbox::CheckAll() {
    for (int i = 0; i < d->List1.ListCount(); ++i) d->List1.setSelected(i, true);
}

void zListbox::UnCheckAll() {
    for (int i = 0; i < d->List1.ListCount(); ++i) d->List1.setSelected(i, false);
}

namespace {
int16_t itemNumber(int i) {
    if (i > INT16_MAX) throw Error(ErrorCode::Overflow, "item index past 32767");
    return int16_t(i);
}
}  // namespace

void zListbox::RetrieveAllItems() {
    // The count is read again each pass: handlers may change the list.
    for (int i = 0; i < d->List1.ListCount(); ++i) {
        d->List1.setListIndex(i);
        RetrievingAllItems(d->List1.Selected(i), d->List1.Text());
    }
    RetrievingAllItemsComplete();
}

void zListbox::RetrieveSelectedItemsOnly() {
    for (int i = 0; i < d->List1.ListCount(); ++i) {
        d->List1.setListIndex(i);
        if (i < d->List1.ListCount() && d->List1.Selected(i)) {
            RetrievingSelectedItems(itemNumber(i), d->List1.Text());
        }
    }
    RetrievingSelectedItemsComplete();
}

void zListbox::LoadFileContents(const QString& sFilename) {
    LoadListFromFile(sFilename, d->List1);
}

void zListbox::LoadFolderContents(const QString& sFolderPath, const QString& sExtension,
                                  bool blnHidePath, bool blnHideExtension) {
    const QString folder = sFolderPath.isEmpty() ? applicationFolder() : sFolderPath;
    const QString pattern = sExtension.isEmpty() ? QString("*.*") : sExtension;
    if (!QFileInfo(QDir::fromNativeSeparators(QString(folder).replace('\\', '/'))).isDir()) {
        throw Error(ErrorCode::PathNotFound, folder);
    }
    const bool endsWithSeparator = folder.endsWith('/') || folder.endsWith('\\');
    for (QString name : fileattr::listPlainFiles(QString(folder).replace('\\', '/'), pattern)) {
        // The extension is cut from the file's own name, so a dot in a folder
        // name never shortens the path; a name without a dot stays whole.
        if (blnHideExtension) {
            const qsizetype dot = find(1, name, ".");
            if (dot > 0) name = mid(name, 1, dot - 1);
        }
        d->List1.AddItem(blnHidePath ? name : folder + (endsWithSeparator ? "" : "/") + name);
    }
}

void zListbox::Clear() {
    d->List1.Clear();
}

bool zListbox::IsCurrentItemSelected() const {
    return d->List1.Selected(d->List1.ListIndex());
}

QWidget* zListbox::createWidget(QWidget* parent) {
    d->surface = adoptingWidget<zListboxWidget>();
    if (!d->surface) d->surface = new zListboxWidget(*this, parent);
    d->list = new CheckListView(d->List1, d->surface);
    return d->surface;
}

void zListbox::widgetReady() {
    Resize();
}

void zListbox::applyEnabled() {
    d->applyLook();
}

void zListbox::Resize() {
    if (!d->surface || !d->list) return;
    d->list->setGeometry(0, 0, d->surface->width(), d->surface->height());
}

void zListbox::InitProperties() {
    d->toolTipText.clear();
}

void zListbox::ReadProperties(const PropertyBag& bag) {
    persisted::readColour(bag, "BackColor", d->backColor, colour::kWindow);
    bool enabled = true, bold = false, italic = false;
    persisted::read(bag, "Enabled", enabled, true);
    keepEnabled(enabled);
    QString fontText;
    persisted::read(bag, "Font", fontText, ambientFont().toString());
    QFont f;
    d->font = f.fromString(fontText) ? f : ambientFont();
    persisted::read(bag, "FontBold", bold, false);
    d->font.setBold(bold);
    persisted::read(bag, "FontItalic", italic, false);
    d->font.setItalic(italic);
    persisted::readColour(bag, "ForeColor", d->foreColor, colour::kWindowText);
    // The first item's text lands on an item that exists; an empty list ignores it.
    QString first, text;
    persisted::read(bag, "List0", first, QString());
    if (d->List1.ListCount() > 0) d->List1.setList(0, first);
    persisted::read(bag, "Text", text, QString());
    if (!text.isEmpty()) setText(text);
    persisted::read(bag, "ToolTipText", d->toolTipText, QString());
    d->applyLook();
}

void zListbox::WriteProperties(PropertyBag& bag) const {
    persisted::writeColour(bag, "BackColor", d->backColor, colour::kWindow);
    persisted::write(bag, "Enabled", Enabled(), true);
    persisted::write(bag, "Font", d->font.toString(), ambientFont().toString());
    persisted::write(bag, "FontBold", d->font.bold(), false);
    persisted::write(bag, "FontItalic", d->font.italic(), false);
    bag.write("FontName", d->font.family());  // always stored
    bag.write("FontSize", double(d->font.pointSizeF()));
    persisted::writeColour(bag, "ForeColor", d->foreColor, colour::kWindowText);
    persisted::write(bag, "List0", d->List1.List(0), QString());
    persisted::write(bag, "Text", d->List1.Text(), QString());
    persisted::write(bag, "ToolTipText", d->toolTipText, QString());
}

// The surface, with the list filling it.
zListboxWidget::zListboxWidget(zListbox& control, QWidget* parent)
    : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

zListboxWidget::zListboxWidget(QWidget* parent)
    : ControlWidget(std::make_unique<zListbox>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    adopt();
}

zListbox& zListboxWidget::control() const {
    return static_cast<zListbox&>(ControlWidget::control());
}

QColor zListboxWidget::backColor() const {
    return platformColour(control().BackColor());
}

void zListboxWidget::setBackColor(const QColor& value) {
    control().setBackColor(colourValue(value));
}

QColor zListboxWidget::foreColor() const {
    return platformColour(control().ForeColor());
}

void zListboxWidget::setForeColor(const QColor& value) {
    control().setForeColor(colourValue(value));
}

QFont zListboxWidget::controlFont() const {
    return control().Font();
}

void zListboxWidget::setControlFont(const QFont& value) {
    control().setFont(value);
}

QString zListboxWidget::toolTipText() const {
    return control().ToolTipText();
}

void zListboxWidget::setToolTipText(const QString& value) {
    control().setToolTipText(value);
}

QStringList zListboxWidget::items() const {
    QStringList all;
    for (int i = 0; i < control().ListCount(); ++i) all << control().List(i);
    return all;
}

void zListboxWidget::setItems(const QStringList& value) {
    control().Clear();
    for (const QString& item : value) control().AddItem(item);
}

void zListboxWidget::resizeEvent(QResizeEvent* e) {
    ControlWidget::resizeEvent(e);
    control().Resize();
}

}  // namespace zelkit
