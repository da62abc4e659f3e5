/*
 * Implements a list with check boxes on top of a list model, List1_, which holds the items, their
 * checks and the current item. Mouse input runs from CheckListView into the model's events, which
 * the constructor passes on as the control's own. The bulk operations walk the model by index and
 * report through events. The widgets are built on the first call of widget(); before that the
 * setters just store their values, and applyLook() and Resize() return early.
 */
#include <zelkit/widgets/zlistbox.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListView>
#include <QMouseEvent>
#include <functional>

#include <zelkit/files/file_attributes_p.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/font_value.h>
#include <zelkit/frame/input_codes_p.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model_adapter_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zListbox)

namespace {

QString applicationFolder() {
    // applicationDirPath() needs an application object; without one the current directory stands
    // in.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// Shows the model through an adapter and turns Qt mouse events into the model's events. The base
// class handles each event first, so handlers see the list as Qt left it.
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
            // ListIndex() is -1 when nothing is current, and a row the adapter does not have is
            // skipped as well.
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
    void mouseMoveEvent(QMouseEvent* e) override {
        QListView::mouseMoveEvent(e);
        // A move event has no button of its own, so the buttons held down are passed instead.
        guarded([&] { raiseMouse(m_.MouseMove, e, e->buttons()); });
    }
    // The check box toggles on release, so the item becomes current after it
    // and Click reports the new check.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListView::mouseReleaseEvent(e);
        // Guarded apart from the selection below, so an Error from a MouseUp handler does not keep
        // the item from becoming current.
        guarded([&] { raiseMouse(m_.MouseUp, e, e->button()); });
        // Looked up after MouseUp, whose handlers may have changed the list, so the row fits the
        // list as it is now.
        const QModelIndex at = indexAt(e->position().toPoint());
        // A release below the last item, or of another button, leaves the current item alone.
        if (at.isValid() && e->button() == Qt::LeftButton) {
            guarded([&] { m_.setListIndex(at.row()); });
        }
    }

  private:
    ListModel& m_;
    ListModelAdapter adapter_;
};

// The outer widget handed to the host. It reports its own size changes, so that the list on it can
// be made to fill it.
class Surface : public QWidget {
  public:
    Surface(std::function<void()> onResize, QWidget* parent)
        : QWidget(parent), onResize_(std::move(onResize)) {}

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        onResize_();
    }

  private:
    std::function<void()> onResize_;
};

}  // namespace

zListbox::zListbox()
    : Component("zListbox"),
      backColor_(colour::kWindow),
      foreColor_(colour::kWindowText),
      font_(ambientFont()) {
    List1_.Click.connect([this] {
        // Handlers receive a reference to this local copy, so writing to it does not change the
        // item's check.
        bool selected = IsCurrentItemSelected();
        Click(selected);
    });
    List1_.MouseDown.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseDown(b, s, x, y); });
    List1_.MouseMove.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove(b, s, x, y); });
    List1_.MouseUp.connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { MouseUp(b, s, x, y); });
}

zListbox::~zListbox() {
    // The list is a child of the surface and is deleted with it.
    delete surface_.data();
}

void zListbox::setBackColor(uint32_t v) {
    backColor_ = v;
    applyLook();
    propertyChanged("BackColor");
}

void zListbox::setForeColor(uint32_t v) {
    foreColor_ = v;
    applyLook();
    propertyChanged("ForeColor");
}

void zListbox::setEnabled(bool v) {
    enabled_ = v;
    applyLook();
    propertyChanged("Enabled");
}

void zListbox::setFont(const QFont& v) {
    font_ = v;
    applyLook();
    propertyChanged("Font");
}

void zListbox::setFontBold(bool v) {
    font_.setBold(v);
    applyLook();
    propertyChanged("FontBold");
}

void zListbox::setFontItalic(bool v) {
    font_.setItalic(v);
    applyLook();
    propertyChanged("FontItalic");
}

void zListbox::setFontName(const QString& v) {
    font_.setFamily(v);
    applyLook();
    propertyChanged("FontName");
}

void zListbox::setFontSize(float v) {
    // Written as a negation so that NaN is refused too; the font is still unchanged when this
    // throws.
    if (!(v > 0)) throw Error(ErrorCode::InvalidPropertyValue, "font size must be positive");
    font_.setPointSizeF(v);
    applyLook();
    propertyChanged("FontSize");
}

void zListbox::setToolTipText(const QString& v) {
    toolTipText_ = v;
    propertyChanged("ToolTipText");
}

void zListbox::setList(int Index, const QString& v) {
    List1_.setList(Index, v);
    propertyChanged("List");
}

void zListbox::setText(const QString& v) {
    // An exact match wins over an earlier one that differs in case: with the items "abc" and
    // "ABC", setText("ABC") picks index 1.
    int match = List1_.items().indexOf(v);
    if (match < 0) {
        for (int i = 0; i < List1_.ListCount() && match < 0; ++i) {
            if (List1_.List(i).compare(v, Qt::CaseInsensitive) == 0) match = i;
        }
    }
    if (match >= 0) List1_.setListIndex(match);
    // Announced even when no item matched.
    propertyChanged("Text");
}

void zListbox::setListIndex(int index) {
    List1_.setListIndex(index);
}

void zListbox::setSelected(int index, bool checked) {
    List1_.setSelected(index, checked);
}

void zListbox::AddItem(const QString& item, std::optional<int> index) {
    List1_.AddItem(item, index);
}

void zListbox::CheckAll() {
    for (int i = 0; i < List1_.ListCount(); ++i) List1_.setSelected(i, true);
}

void zListbox::UnCheckAll() {
    for (int i = 0; i < List1_.ListCount(); ++i) List1_.setSelected(i, false);
}

namespace {
// The event carries a 16-bit index. Item 32767 still fits; a checked item at 32768 throws, which
// ends RetrieveSelectedItemsOnly() before its Complete event.
int16_t itemNumber(int i) {
    if (i > INT16_MAX) throw Error(ErrorCode::Overflow, "item index past 32767");
    return int16_t(i);
}
}  // namespace

void zListbox::RetrieveAllItems() {
    // The count is read again each pass: handlers may change the list.
    for (int i = 0; i < List1_.ListCount(); ++i) {
        // Making the item current lets Text() below return its text. It also raises Click for each
        // item, and the last one visited stays current afterwards.
        List1_.setListIndex(i);
        RetrievingAllItems(List1_.Selected(i), List1_.Text());
    }
    RetrievingAllItemsComplete();
}

void zListbox::RetrieveSelectedItemsOnly() {
    for (int i = 0; i < List1_.ListCount(); ++i) {
        List1_.setListIndex(i);
        // The Click handlers run by setListIndex() may have shortened the list, so the index is
        // checked again before the item is read.
        if (i < List1_.ListCount() && List1_.Selected(i)) {
            RetrievingSelectedItems(itemNumber(i), List1_.Text());
        }
    }
    RetrievingSelectedItemsComplete();
}

void zListbox::LoadFileContents(const QString& sFilename) {
    LoadListFromFile(sFilename, List1_);
}

void zListbox::LoadFolderContents(const QString& sFolderPath, const QString& sExtension,
                                  bool blnHidePath, bool blnHideExtension) {
    const QString folder = sFolderPath.isEmpty() ? applicationFolder() : sFolderPath;
    const QString pattern = sExtension.isEmpty() ? QString("*.*") : sExtension;
    // Backslashes become slashes for the file system calls only; the text put in the list keeps
    // the folder as the caller wrote it. The check comes before the first AddItem(), so a bad
    // folder leaves the list unchanged.
    if (!QFileInfo(QDir::fromNativeSeparators(QString(folder).replace('\\', '/'))).isDir()) {
        throw Error(ErrorCode::PathNotFound, folder);
    }
    const bool endsWithSeparator = folder.endsWith('/') || folder.endsWith('\\');
    for (QString name : fileattr::listPlainFiles(QString(folder).replace('\\', '/'), pattern)) {
        // The extension is cut from the file's own name, so a dot in a folder
        // name never shortens the path; a name without a dot stays whole.
        if (blnHideExtension) {
            // Positions count from 1: in "report.txt" the dot is at 7, so the first 6 characters
            // stay.
            const qsizetype dot = find(1, name, ".");
            if (dot > 0) name = mid(name, 1, dot - 1);
        }
        // The added separator is a slash whatever the folder uses: "C:\data" and "a.txt" give
        // "C:\data/a.txt", while "C:\data\" gives "C:\data\a.txt".
        List1_.AddItem(blnHidePath ? name : folder + (endsWithSeparator ? "" : "/") + name);
    }
}

void zListbox::Clear() {
    List1_.Clear();
}

bool zListbox::IsCurrentItemSelected() const {
    return List1_.Selected(List1_.ListIndex());
}

// The parent counts on the first call only; later calls return the same surface where it is.
QWidget* zListbox::widget(QWidget* parent) {
    if (!surface_) {
        auto* surface = new Surface([this] { Resize(); }, parent);
        list_ = new CheckListView(List1_, surface);
        surface_ = surface;
        surface->resize(width_ / 15, height_ / 15);
        applyLook();
        // Qt holds back the resize event of a widget not yet shown, so the list is laid out here
        // directly.
        Resize();
    }
    return surface_;
}

void zListbox::setSize(int widthTwips, int heightTwips) {
    width_ = widthTwips;
    height_ = heightTwips;
    if (surface_) surface_->resize(width_ / 15, height_ / 15);
    Resize();
}

void zListbox::Resize() {
    // setSize() may run before widget() has built anything.
    if (!surface_ || !list_) return;
    list_->setGeometry(0, 0, surface_->width(), surface_->height());
}

void zListbox::applyLook() {
    if (!list_) return;
    // Starts from the list's present palette, so the roles not set here keep their colours.
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, platformColour(backColor_));
    p.setColor(QPalette::Text, platformColour(foreColor_));
    list_->setPalette(p);
    list_->setFont(font_);
    list_->setEnabled(enabled_);
}

void zListbox::InitProperties() {
    toolTipText_.clear();
}

void zListbox::ReadProperties(const PropertyBag& bag) {
    // A colour uses all 32 bits, the highest marking a system colour; qint64 holds it without
    // turning it negative.
    backColor_ = colourFromVariant(bag.read("BackColor", qint64(colour::kWindow)), colour::kWindow);
    enabled_ = variantIsTrue(bag.read("Enabled", true));
    const QString fontText = variantText(bag.read("Font", ambientFont().toString()));
    QFont f;
    // Font text that Qt cannot parse falls back to the ambient font.
    font_ = f.fromString(fontText) ? f : ambientFont();
    // Applied after Font, so these two flags override the weight and slant in the font text.
    // Family and size come back through that text alone.
    font_.setBold(variantIsTrue(bag.read("FontBold", false)));
    font_.setItalic(variantIsTrue(bag.read("FontItalic", false)));
    foreColor_ =
        colourFromVariant(bag.read("ForeColor", qint64(colour::kWindowText)), colour::kWindowText);
    // The first item's text lands on an item that exists; an empty list ignores it.
    const QString first = variantText(bag.read("List0", QString()));
    if (List1_.ListCount() > 0) List1_.setList(0, first);
    const QString text = variantText(bag.read("Text", QString()));
    // Comes after the first item's text is set, because the match is made against the items. A
    // match raises Click during loading.
    if (!text.isEmpty()) setText(text);
    toolTipText_ = variantText(bag.read("ToolTipText", QString()));
    applyLook();
}

// The defaults given here must stay the same as those in ReadProperties().
void zListbox::WriteProperties(PropertyBag& bag) const {
    bag.write("BackColor", qint64(backColor_), qint64(colour::kWindow));
    bag.write("Enabled", enabled_, true);
    bag.write("Font", font_.toString(), ambientFont().toString());
    bag.write("FontBold", font_.bold(), false);
    bag.write("FontItalic", font_.italic(), false);
    bag.write("FontName", font_.family());
    bag.write("FontSize", double(font_.pointSizeF()));
    bag.write("ForeColor", qint64(foreColor_), qint64(colour::kWindowText));
    bag.write("List0", List1_.List(0), QString());
    bag.write("Text", List1_.Text(), QString());
    bag.write("ToolTipText", toolTipText_, QString());
}

}  // namespace zelkit
